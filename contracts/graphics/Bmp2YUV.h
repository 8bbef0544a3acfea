#pragma once
#include <memory>

#include "framvex/graphics/Bitmap.h"
#include "framvex/video/VideoTypes.h"

namespace framvex {

// Converts 24/32-bit pictures into the encoder's YUV 4:2:0 buffer, BT.601 limited range (what
// AVI players assume), exact to the level: the encoder keeps any error of a flat area in every
// frame, and GIFs are mostly flat areas. Writes only inside each plane's width.
class TBmp2YUV {
public:
  TBmp2YUV();
  ~TBmp2YUV();
  TBmp2YUV(const TBmp2YUV&) = delete;
  TBmp2YUV& operator=(const TBmp2YUV&) = delete;

  // Whole picture; scaled (bilinear) when the sizes differ.
  void Convert(const TBitmap& source, const TYUVPlanes& target);
  // Only rows [FirstRow, FirstRow + RowCount) of a picture of the target's size; FirstRow is
  // rounded down and the end up to even rows, so chroma stays consistent.
  void ConvertRows(const TBitmap& source, const TYUVPlanes& target, int firstRow, int rowCount);

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace framvex
