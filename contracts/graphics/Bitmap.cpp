/*
 * Allocates, clears, fills and converts the pixel buffers behind pictures and masks. Both SetSize
 * methods run the same size check before they touch their fields, so a rejected size leaves the
 * object as it was. Both FillRect methods clip first and then write through ScanLine, so a
 * rectangle may reach outside the picture. Format conversion builds a second bitmap and copies row
 * by row.
 */
#include "framvex/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "framvex/util/Errors.h"
#include "ImageLimits.h"

namespace framvex {

namespace {

void CheckNewSize(int width, int height) {
  if (width < 0 || height < 0) RaiseError("A picture cannot be " + SizeText(width, height));
  if (width > 0 && height > 0 && !ImageSizeFits(width, height))
    RaiseError("A picture of " + SizeText(width, height) + " is too large");
}

// Clips the rectangle to a width x height area; false when nothing is left.
bool ClipRect(int areaWidth, int areaHeight, int& left, int& top, int& width, int& height) {
  // The sums are 64-bit because left + width can exceed an int. With an area 5 wide, left -3 and
  // width 10 give x0 = 0 and x1 = min(7, 5) = 5, so width becomes 5. A negative width ends with x1
  // < x0 and leaves nothing.
  const int64_t x0 = std::max<int64_t>(left, 0);
  const int64_t y0 = std::max<int64_t>(top, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{left} + width, areaWidth);
  const int64_t y1 = std::min<int64_t>(int64_t{top} + height, areaHeight);
  if (x1 <= x0 || y1 <= y0) return false;
  left = static_cast<int>(x0);
  top = static_cast<int>(y0);
  width = static_cast<int>(x1 - x0);
  height = static_cast<int>(y1 - y0);
  return true;
}

}  // namespace

void TBitmap::SetSize(int width, int height, TPixelFormat format) {
  CheckNewSize(width, height);
  FFormat = format;
  // One zero side makes both zero, so an empty picture has a single form; the format asked for is
  // still kept.
  if (width == 0 || height == 0) {
    FWidth = 0;
    FHeight = 0;
    FData.clear();
    return;
  }
  FWidth = width;
  FHeight = height;
  // A new 32-bit picture is fully transparent, a 24-bit one black.
  FData.assign(static_cast<size_t>(height) * static_cast<size_t>(Stride()) + kTrailingBytes, 0);
}

void TBitmap::Fill(TColor color) { FillRect(0, 0, FWidth, FHeight, color); }

void TBitmap::FillRect(int left, int top, int width, int height, TColor color) {
  if (!ClipRect(FWidth, FHeight, left, top, width, height)) return;
  const int bytesPerPixel = BytesPerPixel();
  const uint8_t pixel[4] = {ColorB(color), ColorG(color), ColorR(color), 255};
  uint8_t* firstRow = ScanLine(top) + static_cast<size_t>(left) * bytesPerPixel;
  // Only the first row is built pixel by pixel; the rows below are block copies of it. At 3 bytes
  // per pixel the 255 is not copied.
  for (int x = 0; x < width; ++x) std::memcpy(firstRow + x * bytesPerPixel, pixel, bytesPerPixel);
  const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
  for (int y = top + 1; y < top + height; ++y)
    std::memcpy(ScanLine(y) + static_cast<size_t>(left) * bytesPerPixel, firstRow, rowBytes);
}

void TMask::SetSize(int width, int height, uint8_t value) {
  CheckNewSize(width, height);
  if (width == 0 || height == 0) {
    FWidth = 0;
    FHeight = 0;
    FBits.clear();
    return;
  }
  FWidth = width;
  FHeight = height;
  FBits.assign(static_cast<size_t>(width) * static_cast<size_t>(height), value);
}

void TMask::Fill(uint8_t value) { std::fill(FBits.begin(), FBits.end(), value); }

void TMask::FillRect(int left, int top, int width, int height, uint8_t value) {
  if (!ClipRect(FWidth, FHeight, left, top, width, height)) return;
  for (int y = top; y < top + height; ++y) std::memset(ScanLine(y) + left, value, width);
}

TBitmap ChangeBitmapPixelFormat(const TBitmap& source, TPixelFormat format) {
  if (source.Format() == format) return source;
  TBitmap result(source.Width(), source.Height(), format);
  const int width = source.Width();
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* from = source.ScanLine(y);
    uint8_t* to = result.ScanLine(y);
    // Going to 32 bits makes the pixels opaque; the opposite direction drops alpha without
    // blending.
    if (format == TPixelFormat::pf32bit) {
      for (int x = 0; x < width; ++x, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
      }
    } else {
      for (int x = 0; x < width; ++x, from += 4, to += 3) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
      }
    }
  }
  return result;
}

}  // namespace framvex
