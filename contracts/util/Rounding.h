#pragma once
#include <cmath>
#include <cstdint>

namespace framvex {

// Nearest integer, exact halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
inline double RoundHalfEven(double value) { return std::nearbyint(value); }

// Up to the next multiple of 4 (100 stays 100, 101 becomes 104), in 64 bits: the largest int
// sides round up past the int range rather than overflow or round down. The one rule for the
// sides a video is encoded with.
constexpr int64_t RoundUp4(int64_t side) { return (side + 3) / 4 * 4; }

}  // namespace framvex
