#pragma once
// The fixed-point BT.601 limited-range coefficients that the portable and the vector
// converter share, so both give the same levels bit for bit.
#include <cstdint>

namespace framvex::bt601 {

// BT.601 luma weights; limited range spreads luma over 16..235 and chroma over 16..240.
constexpr double kKr = 0.299;
constexpr double kKb = 0.114;
constexpr double kKg = 1.0 - kKr - kKb;
constexpr double kLumaScale = 219.0 / 255.0;
constexpr double kChromaScale = 224.0 / 255.0;

// 20 fraction bits: the coefficients' rounding moves no result by more than a thousandth of
// a level, and a 2 x 2 block's sums times a coefficient still fit 32 bits.
constexpr int kShift = 20;
constexpr int32_t Fixed(double value) {
  return static_cast<int32_t>(value * (1 << kShift) + (value < 0 ? -0.5 : 0.5));
}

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
static_assert(kChromaOffset + 1020 * (kUR + kUG) > 0 && kChromaOffset + 1020 * (kVG + kVB) > 0,
              "chroma stays positive before the shift");

}  // namespace framvex::bt601
