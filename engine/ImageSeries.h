#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framvex/FramvexExport.h"
#include "framvex/graphics/Bitmap.h"
#include "framvex/graphics/ImageIO.h"

namespace framvex {

// ".bmp", ".png", and ".jpg" for everything else.
std::string ImageSeriesExt(TGPImageType kind);
// A composed picture and its mask as PNG bytes: alpha 0 where the mask is transparent.
std::vector<uint8_t> Bitmap2Png3(const TBitmap& picture, const TMask& mask);
// A 32-bit copy whose alpha is 0 where the mask is transparent, 255 elsewhere.
TBitmap PictureWithAlpha(const TBitmap& picture, const TMask& mask);

}  // namespace framvex
