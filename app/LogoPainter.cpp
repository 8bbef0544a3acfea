#include "LogoPainter.h"

#include <exception>

#include "framvex/graphics/Graphics.h"
#include "framvex/graphics/ImageIO.h"
#include "framvex/util/Log.h"
#include "GSProj.h"

namespace tolbex {

std::pair<int, int> LogoPosition(const TLogoPlacement& placement, int frameW, int frameH, int logoW, int logoH) {
  const int mx = placement.LogoMarginX;
  const int my = placement.LogoMarginY;
  switch (placement.LogoPos) {
    case 0: return {mx, my};
    case 1: return {frameW - mx - logoW, my};
    case 2: return {mx, frameH - my - logoH};
    case 3: return {frameW - mx - logoW, frameH - my - logoH};
    default: return {(frameW - logoW) / 2, (frameH - logoH) / 2};
  }
}

const framvex::TBitmap* TLogoPainter::Logo() {
  std::call_once(FLoadOnce, [this] {
    try {
      FLogoImage = std::make_unique<framvex::TBitmap>(framvex::LoadGPImage(FPlacement.LogoFile));
    } catch (const std::exception& e) {
      // A missing or broken logo must not stop the run; the frames go out without it.
      if (FLog) FLog->LogMsg(std::string("Logo not drawn: ") + e.what());
    }
  });
  return FLogoImage && !FLogoImage->Empty() ? FLogoImage.get() : nullptr;
}

void TLogoPainter::DrawFrameOverlay(framvex::TGPGraphics& graphic, int w, int h, int /*frame*/, int /*count*/) {
  const framvex::TBitmap* logo = Logo();
  if (!logo) return;
  const auto [x, y] = LogoPosition(FPlacement, w, h, logo->Width(), logo->Height());
  graphic.DrawImage(*logo, x, y);
}

framvex::TCustomDrawGIFProc MakeLogoPainter(const TGSProj& project) {
  if (!project.UseLogo) return nullptr;
  auto painter = std::make_shared<TLogoPainter>(
      TLogoPlacement{project.LogoFile, project.LogoPos, project.LogoMarginX, project.LogoMarginY}, TGSProj::RunLog());
  return [painter](framvex::TGPGraphics& graphic, int w, int h, int frame, int count) {
    painter->DrawFrameOverlay(graphic, w, h, frame, count);
  };
}

}  // namespace tolbex
