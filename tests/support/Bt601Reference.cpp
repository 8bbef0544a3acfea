/*
 * Turns packed RGB into planar limited-range YUV in doubles, rounding once at the very end.
 * ExactYuv420 takes luma pixel by pixel and averages unrounded chroma over each block, so no
 * rounding error builds up before the final level.
 */
#include "Bt601Reference.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

TYuvLevels Bt601(double r, double g, double b) {
  const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
  // White gives Y = 16 + 219 = 235 with both chroma values at 128. Pure blue gives U = 128 + 112 =
  // 240.
  return {16 + 219.0 / 255 * luma, 128 + 224.0 / 255 * (b - luma) / 1.772, 128 + 224.0 / 255 * (r - luma) / 1.402};
}

namespace {
// Clamped before the cast, which would otherwise wrap a value outside 0 to 255.
uint8_t Level(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }
}  // namespace

TYuvFrame ExactYuv420(const std::vector<uint8_t>& rgb, int width, int height) {
  TYuvFrame frame;
  frame.Width = width;
  frame.Height = height;
  const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
  frame.Y.resize(static_cast<size_t>(width) * height);
  frame.U.resize(static_cast<size_t>(chromaWidth) * chromaHeight);
  frame.V.resize(frame.U.size());
  auto at = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = at(x, y);
      frame.Y[static_cast<size_t>(y) * width + x] = Level(Bt601(p[0], p[1], p[2]).Y);
    }
  for (int cy = 0; cy < chromaHeight; ++cy)
    for (int cx = 0; cx < chromaWidth; ++cx) {
      double u = 0, v = 0;
      int n = 0;
      // With width 3, the block at cx = 1 covers x = 2 alone. Chroma sizes round up, so n is at
      // least 1.
      for (int y = 2 * cy; y < std::min(2 * cy + 2, height); ++y)
        for (int x = 2 * cx; x < std::min(2 * cx + 2, width); ++x) {
          const uint8_t* p = at(x, y);
          const TYuvLevels levels = Bt601(p[0], p[1], p[2]);
          u += levels.U;
          v += levels.V;
          ++n;
        }
      frame.U[static_cast<size_t>(cy) * chromaWidth + cx] = Level(u / n);
      frame.V[static_cast<size_t>(cy) * chromaWidth + cx] = Level(v / n);
    }
  return frame;
}

}  // namespace testsupport
