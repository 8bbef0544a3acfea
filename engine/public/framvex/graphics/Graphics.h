#pragma once
#include "framvex/FramvexExport.h"
#include "framvex/graphics/Bitmap.h"

namespace framvex {

// A drawing surface over a picture; what the frame painter receives.
class TGPGraphics {
public:
  explicit TGPGraphics(TBitmap& target) : FTarget(target) {}
  TBitmap& Target() { return FTarget; }
  int Width() const { return FTarget.Width(); }
  int Height() const { return FTarget.Height(); }

  // Draws Image with its alpha over the surface at (X, Y), stretched to W x H (bilinear).
  // Anything outside the surface is clipped.
  FRAMVEX_API void DrawImage(const TBitmap& image, int x, int y, int w, int h);
  void DrawImage(const TBitmap& image, int x, int y) { DrawImage(image, x, y, image.Width(), image.Height()); }
  FRAMVEX_API void FillRect(int x, int y, int w, int h, TColor color);

private:
  TBitmap& FTarget;
};

// Scales a picture to W x H with libswscale (bilinear); same pixel format.
TBitmap StretchBitmap(const TBitmap& source, int width, int height);

}  // namespace framvex
