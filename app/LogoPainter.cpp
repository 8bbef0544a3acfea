/*
 * Turns a project's logo settings into a callback that draws the logo on a frame. MakeLogoPainter
 * loads the picture and copies the settings into an unchanging TLogoPainter, which the callback
 * keeps alive; each call works out the position anew from the size of the frame it is given.
 */
#include "LogoPainter.h"

#include <QtCore/QCoreApplication>

#include <exception>

#include "GSProj.h"
#include "graphics/Graphics.h"
#include "LogoPicture.h"
#include "util/Errors.h"

namespace tolbex {

std::pair<int, int> LogoPosition(const TLogoPlacement& placement, int frameW, int frameH, int logoW, int logoH) {
  const int mx = placement.LogoMarginX;
  const int my = placement.LogoMarginY;
  switch (placement.LogoPos) {
    case 0: return {mx, my};
    case 1: return {frameW - mx - logoW, my};
    // A 100 wide logo with margin 10 on a 640 wide frame starts at 640 - 10 - 100 = 530.
    case 2: return {mx, frameH - my - logoH};
    case 3: return {frameW - mx - logoW, frameH - my - logoH};
    default: return {(frameW - logoW) / 2, (frameH - logoH) / 2};
  }
}

void TLogoPainter::DrawFrameOverlay(framvex::TGPGraphics& graphic, int w, int h, int /*frame*/, int /*count*/) const {
  const auto [x, y] = LogoPosition(FPlacement, w, h, FLogo.Width(), FLogo.Height());
  graphic.DrawImage(FLogo, x, y);
}

framvex::TCustomDrawGIFProc MakeLogoPainter(const TGSProj& project) {
  // Tested before the file name, so an empty LogoFile is no error while the logo is off.
  if (!project.UseLogo) return nullptr;
  if (project.LogoFile.empty())
    framvex::RaiseError(QCoreApplication::translate(
                            "tolbex::LogoPainter",
                            "Not converted: \"Use custom logo\" is ticked, but no logo picture is chosen.")
                            .toStdString());
  framvex::TBitmap logo;
  try {
    logo = framvex::LoadLogoPicture(project.LogoFile);
  } catch (const std::exception& e) {
    framvex::RaiseError(
        QCoreApplication::translate("tolbex::LogoPainter", "Not converted: the logo picture cannot be used.").toStdString() +
        "\n" + e.what());
  }
  // Shared, because copies of the returned function then use one painter and one bitmap.
  auto painter = std::make_shared<const TLogoPainter>(
      TLogoPlacement{project.LogoFile, project.LogoPos, project.LogoMarginX, project.LogoMarginY}, std::move(logo));
  return [painter](framvex::TGPGraphics& graphic, int w, int h, int frame, int count) {
    painter->DrawFrameOverlay(graphic, w, h, frame, count);
  };
}

}  // namespace tolbex
