#include <cstring>

#include "framvex/graphics/Graphics.h"
#include "PackedScaler.h"

namespace framvex {

namespace {

bool HasTranslucentPixels(const TBitmap& image) {
  if (image.Format() != TPixelFormat::pf32bit) return false;
  const size_t pixelCount = static_cast<size_t>(image.Width()) * image.Height();
  const uint8_t* p = image.Data();
  for (size_t i = 0; i < pixelCount; ++i, p += 4)
    if (p[3] != 255) return true;
  return false;
}

void Premultiply(TBitmap& image) {
  const size_t pixelCount = static_cast<size_t>(image.Width()) * image.Height();
  uint8_t* p = image.Data();
  for (size_t i = 0; i < pixelCount; ++i, p += 4) {
    const unsigned a = p[3];
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
  }
}

void Unpremultiply(TBitmap& image) {
  const size_t pixelCount = static_cast<size_t>(image.Width()) * image.Height();
  uint8_t* p = image.Data();
  for (size_t i = 0; i < pixelCount; ++i, p += 4) {
    const unsigned a = p[3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      const unsigned value = a == 0 ? 0 : (p[c] * 255 + a / 2) / a;
      p[c] = static_cast<uint8_t>(value > 255 ? 255 : value);
    }
  }
}

void Scale(const TBitmap& source, TBitmap& target) {
  // Worker threads each keep their own contexts: a still picture is stretched anew every frame.
  thread_local TPackedScaler scaler;
  scaler.Scale(source, target);
}

}  // namespace

TBitmap StretchBitmap(const TBitmap& source, int width, int height) {
  if (source.Empty()) return TBitmap(width, height, source.Format());
  if (width == source.Width() && height == source.Height()) return source;
  TBitmap result(width, height, source.Format());
  if (result.Empty()) return result;
  // Interpolating straight alpha lets the colour of invisible pixels bleed into the edges;
  // weighting by alpha first keeps a logo's outline clean.
  if (HasTranslucentPixels(source)) {
    TBitmap weighted = source;
    Premultiply(weighted);
    Scale(weighted, result);
    Unpremultiply(result);
  } else {
    Scale(source, result);
  }
  return result;
}

}  // namespace framvex
