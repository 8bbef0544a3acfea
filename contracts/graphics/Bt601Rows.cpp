#include "Bt601Rows.h"

#include <cstddef>

namespace framvex {

namespace {

// BT.601 luma weights; limited range spreads luma over 16..235 and chroma over 16..240.
constexpr double kKr = 0.299;
constexpr double kKb = 0.114;
constexpr double kKg = 1.0 - kKr - kKb;
constexpr double kLumaScale = 219.0 / 255.0;
constexpr double kChromaScale = 224.0 / 255.0;

// Fixed point with 20 fraction bits: the coefficients' rounding moves no result by more than
// a thousandth of a level, and a 2 x 2 block's sums times a coefficient still fit 32 bits.
constexpr int kShift = 20;
constexpr int32_t Fixed(double value) { return static_cast<int32_t>(value * (1 << kShift) + (value < 0 ? -0.5 : 0.5)); }

constexpr int32_t kYR = Fixed(kLumaScale * kKr);
constexpr int32_t kYG = Fixed(kLumaScale * kKg);
constexpr int32_t kYB = Fixed(kLumaScale * kKb);
constexpr int32_t kYOffset = (16 << kShift) + (1 << (kShift - 1));

// U weighs B - Y', V weighs R - Y'. The middle coefficient is the negated sum of the others, so
// every grey has chroma 128 exactly.
constexpr int32_t kUR = Fixed(-kChromaScale * kKr / (2 * (1 - kKb)));
constexpr int32_t kUB = Fixed(kChromaScale * 0.5);
constexpr int32_t kUG = -kUR - kUB;
constexpr int32_t kVR = Fixed(kChromaScale * 0.5);
constexpr int32_t kVB = Fixed(-kChromaScale * kKb / (2 * (1 - kKr)));
constexpr int32_t kVG = -kVR - kVB;
// Chroma comes from the sum of four pixels: two more fraction bits.
constexpr int kChromaShift = kShift + 2;
constexpr int32_t kChromaOffset = (128 << kChromaShift) + (1 << (kChromaShift - 1));

static_assert(kYOffset + 255 * (kYR + kYG + kYB) < (236 << kShift), "white must stay 235");

template <int Bpp>
void LumaRow(const uint8_t* __restrict source, uint8_t* __restrict luma, int width) {
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = source + x * Bpp;
    luma[x] = static_cast<uint8_t>((kYB * p[0] + kYG * p[1] + kYR * p[2] + kYOffset) >> kShift);
  }
}

// Top and Bottom are the pair's rows (the same row for the last of an odd height).
template <int Bpp>
void ChromaRow(const uint8_t* __restrict top, const uint8_t* __restrict bottom, uint8_t* __restrict u,
               uint8_t* __restrict v, int width) {
  const int pairs = width / 2;
  for (int x = 0; x < pairs; ++x) {
    const uint8_t* p = top + 2 * x * Bpp;
    const uint8_t* q = bottom + 2 * x * Bpp;
    const int32_t b = p[0] + p[Bpp] + q[0] + q[Bpp];
    const int32_t g = p[1] + p[Bpp + 1] + q[1] + q[Bpp + 1];
    const int32_t r = p[2] + p[Bpp + 2] + q[2] + q[Bpp + 2];
    u[x] = static_cast<uint8_t>((kUB * b + kUG * g + kUR * r + kChromaOffset) >> kChromaShift);
    v[x] = static_cast<uint8_t>((kVB * b + kVG * g + kVR * r + kChromaOffset) >> kChromaShift);
  }
  if (width % 2 != 0) {
    // The last column stands alone: its two pixels count twice.
    const uint8_t* p = top + 2 * pairs * Bpp;
    const uint8_t* q = bottom + 2 * pairs * Bpp;
    const int32_t b = 2 * (p[0] + q[0]);
    const int32_t g = 2 * (p[1] + q[1]);
    const int32_t r = 2 * (p[2] + q[2]);
    u[pairs] = static_cast<uint8_t>((kUB * b + kUG * g + kUR * r + kChromaOffset) >> kChromaShift);
    v[pairs] = static_cast<uint8_t>((kVB * b + kVG * g + kVR * r + kChromaOffset) >> kChromaShift);
  }
}

template <int Bpp>
void ConvertRows(const TPackedRows& source, const TYUVPlanes& target, int firstRow, int endRow) {
  for (int y = firstRow; y < endRow; y += 2) {
    const uint8_t* top = source.Data + static_cast<ptrdiff_t>(y) * source.Stride;
    const bool single = y + 1 >= source.Height;
    const uint8_t* bottom = single ? top : top + source.Stride;
    LumaRow<Bpp>(top, target.Data[0] + static_cast<ptrdiff_t>(y) * target.Linesize[0], source.Width);
    if (!single) LumaRow<Bpp>(bottom, target.Data[0] + static_cast<ptrdiff_t>(y + 1) * target.Linesize[0], source.Width);
    ChromaRow<Bpp>(top, bottom, target.Data[1] + static_cast<ptrdiff_t>(y / 2) * target.Linesize[1],
                   target.Data[2] + static_cast<ptrdiff_t>(y / 2) * target.Linesize[2], source.Width);
  }
}

}  // namespace

void ConvertRowsBt601(const TPackedRows& source, const TYUVPlanes& target, int firstRow, int endRow) {
  if (source.BytesPerPixel == 4) {
    ConvertRows<4>(source, target, firstRow, endRow);
  } else {
    ConvertRows<3>(source, target, firstRow, endRow);
  }
}

}  // namespace framvex
