#pragma once
// Limits every decoder checks before it allocates: a header may claim any size.
#include <cstdint>
#include <string>

namespace framvex {

// 1 GiB of 32-bit pixels; anything larger is refused rather than tried.
constexpr int64_t kMaxImagePixels = int64_t{1} << 28;

// The largest picture file read into memory: a BMP of kMaxImagePixels, with room to spare.
constexpr int64_t kMaxImageFileBytes = int64_t{2} << 30;

inline bool ImageSizeFits(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX &&
         width * height <= kMaxImagePixels;
}

inline std::string SizeText(int64_t width, int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace framvex
