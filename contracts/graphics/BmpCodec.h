#pragma once
// Our own BMP reader and writer: plain Windows bitmap headers, no library behind them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framvex/graphics/Bitmap.h"

namespace framvex {

struct TImageSize {
  int Width = 0;
  int Height = 0;
};

// Label names the picture in error texts, e.g. "\"a.bmp\"".
// Reads only the headers; Size may end right after them.
TImageSize ReadBmpSize(const uint8_t* data, size_t size, const std::string& label);
// Any BMP of 1, 4, 8, 16, 24 or 32 bits, uncompressed, bit fields, RLE8 or RLE4, into 32-bit.
TBitmap DecodeBmp(const uint8_t* data, size_t size, const std::string& label);

// Enough leading bytes for every header kind ReadBmpSize knows, masks included.
constexpr size_t kBmpLongestHeaderBytes = 14 + 124 + 16;

}  // namespace framvex
