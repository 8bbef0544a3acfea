/*
 * Names the extension for an image kind and joins a picture with its mask, as PNG bytes or as a
 * bitmap.
 */
#include "ImageSeries.h"

namespace framvex {

std::string ImageSeriesExt(TGPImageType kind) {
  switch (kind) {
    case gitBMP: return ".bmp";
    case gitPNG: return ".png";
    default: return ".jpg";
  }
}

std::vector<uint8_t> Bitmap2Png3(const TBitmap& picture, const TMask& mask) { return EncodePng(picture, &mask); }

TBitmap PictureWithAlpha(const TBitmap& picture, const TMask& mask) {
  TBitmap result = ChangeBitmapPixelFormat(picture, TPixelFormat::pf32bit);
  for (int y = 0; y < result.Height(); ++y) {
    uint8_t* row = result.ScanLine(y);
    // The mask must cover the picture's full size, as the picture's dimensions bound both loops.
    const uint8_t* m = mask.ScanLine(y);
    for (int x = 0; x < result.Width(); ++x) row[x * 4 + 3] = m[x] ? 0 : 255;
  }
  return result;
}

}  // namespace framvex
