#pragma once
// Bilinear stretching of packed BGR/BGRA pictures through libswscale, small pictures included.
#include "framvex/graphics/Bitmap.h"
#include "SwsContextSlot.h"

namespace framvex {

class TPackedScaler {
public:
  // Stretches Source over all of Target; both of one pixel format.
  void Scale(const TBitmap& source, TBitmap& target);

private:
  TSwsContextSlot FFirst;
  TSwsContextSlot FSecond;
  TBitmap FBetween;  // the two-pass case's middle picture, reused
};

}  // namespace framvex
