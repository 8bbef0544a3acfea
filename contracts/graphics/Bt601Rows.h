#pragma once
// Exact BT.601 limited-range YUV 4:2:0 from packed BGR or BGRA rows: each luma value and the
// mean of each 2 x 2 block's chroma rounded to the nearest level, as the standard's formulas
// give them. Rows are converted in pairs, and a pair depends on nothing outside it, so any
// band of pairs comes out as in a whole conversion.
#include <cstdint>

#include "framvex/video/VideoTypes.h"

namespace framvex {

struct TPackedRows {
  const uint8_t* Data = nullptr;  // top row of the picture
  int Stride = 0;                 // bytes from one row to the next
  int BytesPerPixel = 3;          // 3 = B, G, R; 4 = B, G, R, A (alpha is not looked at)
  int Width = 0;
  int Height = 0;
};

// Converts rows [FirstRow, EndRow) of Source into Target, a buffer of the same size.
// FirstRow must be even; EndRow even or the height. Writes only inside the planes' widths.
void ConvertRowsBt601(const TPackedRows& source, const TYUVPlanes& target, int firstRow, int endRow);

}  // namespace framvex
