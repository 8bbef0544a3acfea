#include "framvex/graphics/Graphics.h"

#include <algorithm>
#include <cstring>

namespace framvex {

namespace {

// "Over" for one pixel of straight alpha onto a 32-bit target; A is the source's alpha.
void BlendOnto32(const uint8_t* source, unsigned a, uint8_t* target) {
  const unsigned targetAlpha = target[3];
  const unsigned targetWeight = targetAlpha * (255 - a);
  // Result alpha scaled by 255: a + targetAlpha * (1 - a), both in 0..255.
  const unsigned alpha255 = a * 255 + targetWeight;
  for (int c = 0; c < 3; ++c)
    target[c] = static_cast<uint8_t>((source[c] * a * 255 + target[c] * targetWeight + alpha255 / 2) / alpha255);
  target[3] = static_cast<uint8_t>((alpha255 + 127) / 255);
}

void BlendOnto24(const uint8_t* source, unsigned a, uint8_t* target) {
  for (int c = 0; c < 3; ++c) target[c] = static_cast<uint8_t>((source[c] * a + target[c] * (255 - a) + 127) / 255);
}

// Draws Count pixels of one row; both rows start at the first visible pixel.
void DrawRow(const uint8_t* source, int sourceBytes, uint8_t* target, int targetBytes, int count) {
  if (sourceBytes == 3) {
    if (targetBytes == 3) {
      std::memcpy(target, source, static_cast<size_t>(count) * 3);
      return;
    }
    for (int x = 0; x < count; ++x, source += 3, target += 4) {
      std::memcpy(target, source, 3);
      target[3] = 255;
    }
    return;
  }
  for (int x = 0; x < count; ++x, source += 4, target += targetBytes) {
    const unsigned a = source[3];
    if (a == 0) continue;
    if (a == 255) {
      std::memcpy(target, source, targetBytes);  // a 32-bit target takes the 255 along
    } else if (targetBytes == 4) {
      BlendOnto32(source, a, target);
    } else {
      BlendOnto24(source, a, target);
    }
  }
}

}  // namespace

void TGPGraphics::DrawImage(const TBitmap& image, int x, int y, int w, int h) {
  if (image.Empty() || w <= 0 || h <= 0 || FTarget.Empty()) return;
  if (&image == &FTarget) {  // drawing the surface onto itself
    const TBitmap copy = image;
    DrawImage(copy, x, y, w, h);
    return;
  }
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + w, FTarget.Width());
  const int64_t bottom = std::min<int64_t>(int64_t{y} + h, FTarget.Height());
  if (right <= left || bottom <= top) return;  // nothing visible: do not even scale

  TBitmap stretched;
  const TBitmap* drawn = &image;
  if (w != image.Width() || h != image.Height()) {
    stretched = StretchBitmap(image, w, h);
    drawn = &stretched;
  }
  const int sourceBytes = drawn->BytesPerPixel();
  const int targetBytes = FTarget.BytesPerPixel();
  const int count = static_cast<int>(right - left);
  const int sourceLeft = static_cast<int>(left - x);
  for (int64_t row = top; row < bottom; ++row) {
    const uint8_t* from = drawn->ScanLine(static_cast<int>(row - y)) + static_cast<size_t>(sourceLeft) * sourceBytes;
    uint8_t* to = FTarget.ScanLine(static_cast<int>(row)) + static_cast<size_t>(left) * targetBytes;
    DrawRow(from, sourceBytes, to, targetBytes, count);
  }
}

void TGPGraphics::FillRect(int x, int y, int w, int h, TColor color) { FTarget.FillRect(x, y, w, h, color); }

}  // namespace framvex
