#pragma once
// Limits every decoder checks before it allocates: a header may claim any size.
#include <cstdint>
#include <string>

namespace framvex {

// 8192 x 8192 pixels (or any other shape of that area): 256 MiB as a 32-bit picture. A
// conversion holds a few pictures of this size at once, so the largest input needs about
// 1 GiB; anything larger is refused before it is allocated.
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;
// A GIF's frames are listed when it loads (the pictures are decoded on demand): a million is
// far beyond real animations and keeps the list itself under 100 MiB.
constexpr int64_t kMaxGifFrames = 1'000'000;

// The largest picture file read into memory: a BMP of kMaxImagePixels, with room to spare.
constexpr int64_t kMaxImageFileBytes = int64_t{2} << 30;

inline bool ImageSizeFits(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX &&
         width * height <= kMaxImagePixels;
}

inline std::string SizeText(int64_t width, int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// "... claims a picture of W x H pixels, too large to load (at most 8192 x 8192); ...": only
// the header says so, and a damaged one says anything. What: "picture", or a GIF's "screen".
inline std::string TooLargeText(const std::string& label, int64_t width, int64_t height,
                                const std::string& what = "picture") {
  return label + " claims a " + what + " of " + SizeText(width, height) +
         ", too large to load (at most 8192 x 8192); the file may be damaged";
}

}  // namespace framvex
