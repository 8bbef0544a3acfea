// Our LZW decoder against giflib's on arbitrary image data: any difference in the indices or in
// the verdict on a frame's wholeness aborts. The input's first bytes choose the frame; the rest is
// the data, either cut into sub-blocks here (so that mutations reach deep into the code stream)
// or taken as sub-blocks as it stands (so that broken blocks and cut files are tried too).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framvex/gif/GifImage.h"
#include "framvex/util/Errors.h"
#include "FuzzInput.h"
#include "gif/GifStoredDecode.h"

namespace {

void Word(std::vector<uint8_t>& v, int x) {
  v.push_back(static_cast<uint8_t>(x & 0xFF));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const int width = 1 + data[0] % 64;
  const int height = 1 + data[1] % 64;
  const int flags = data[2];
  const int minCodeSize = data[3] % 9;
  const int blockSize = 1 + data[4];
  const int screenCut = data[5];  // a screen narrower or lower than the frame: decoded row by row
  const uint8_t* body = data + 6;
  const size_t bodySize = size - 6;

  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  Word(gif, std::max(1, width - (screenCut & 0x0F)));
  Word(gif, std::max(1, height - (screenCut >> 4)));
  gif.insert(gif.end(), {0, 0, 0, 0x2C});
  Word(gif, 0);
  Word(gif, 0);
  Word(gif, width);
  Word(gif, height);
  gif.push_back((flags & 1) ? 0x40 : 0);  // interlaced
  gif.push_back(static_cast<uint8_t>(minCodeSize));
  if (flags & 2) {
    gif.insert(gif.end(), body, body + bodySize);
  } else {
    for (size_t at = 0; at < bodySize; at += static_cast<size_t>(blockSize)) {
      const size_t n = std::min(static_cast<size_t>(blockSize), bodySize - at);
      gif.push_back(static_cast<uint8_t>(n));
      gif.insert(gif.end(), body + at, body + at + n);
    }
    if (!(flags & 4)) gif.insert(gif.end(), {0, 0x3B});  // else the file ends inside the data
  }

  const std::string& file = fuzzing::InputAsFile(gif.data(), gif.size(), ".gif");
  framvex::TGIFImage image;
  try {
    image.LoadFromFile(file);
  } catch (const framvex::EFramvexError&) {
    return 0;
  }
  for (int i = 0; i < image.Count(); ++i) {
    std::vector<uint8_t> ours, theirs;
    const bool oursWhole = image.DecodeFrame(i, ours);
    const bool theirsWhole = framvex::TGifReferenceDecoder::DecodeFrame(image, i, theirs);
    if (oursWhole != theirsWhole || ours != theirs) {
      std::fprintf(stderr, "frame %d: whole %d / giflib %d, %zu / %zu indices\n", i, oursWhole, theirsWhole,
                   ours.size(), theirs.size());
      for (size_t k = 0; k < ours.size() && k < theirs.size(); ++k) {
        if (ours[k] != theirs[k]) {
          std::fprintf(stderr, "first difference at %zu: %d / giflib %d\n", k, ours[k], theirs[k]);
          break;
        }
      }
      std::abort();
    }
  }
  return 0;
}
