#pragma once
// BT.601 limited-range YUV 4:2:0 worked out in floating point from the standard's formulas:
// the reference our fixed-point converter is held to, and the exact input of the reference
// encoder.
#include <cstdint>
#include <vector>

namespace testsupport {

struct TYuvLevels {
  double Y = 0, U = 0, V = 0;
};
TYuvLevels Bt601(double r, double g, double b);

struct TYuvFrame {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Y, U, V;  // packed planes; chroma (Width + 1) / 2 x (Height + 1) / 2
};

// From packed RGB24, rounded to the nearest level; chroma is the mean over each 2 x 2 block
// (over the pixels there are, at an odd edge).
TYuvFrame ExactYuv420(const std::vector<uint8_t>& rgb, int width, int height);

}  // namespace testsupport
