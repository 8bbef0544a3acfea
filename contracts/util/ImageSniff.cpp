/*
 * Tells an image's format from its leading bytes. The size is tested before each comparison, so a
 * short or empty buffer gives ikUnknown and is not read past its end.
 */
#include "framvex/util/ImageSniff.h"

#include <cstring>

namespace framvex {

int ImageKindOfBytes(const uint8_t* data, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) return ikGIF;
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return ikPNG;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ikJPEG;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ikBMP;
  return ikUnknown;
}

}  // namespace framvex
