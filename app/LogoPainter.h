#pragma once
// The user's logo painted over every output frame and extracted image of a run.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "RunRecords.h"
#include "graphics/Bitmap.h"

namespace tolbex {

class TGSProj;

// LogoPos values: 0 Top Left, 1 Top Right, 2 Bottom Left, 3 Bottom Right, anything else Center.
struct TLogoPlacement {
  std::string LogoFile;
  uint8_t LogoPos = 0;
  int LogoMarginX = 0;
  int LogoMarginY = 0;
};

// Top-left corner of a LogoW x LogoH logo on a FrameW x FrameH frame. The centre ignores the
// margins; a logo larger than the frame gets negative coordinates and is clipped when drawn.
std::pair<int, int> LogoPosition(const TLogoPlacement& placement, int frameW, int frameH, int logoW, int logoH);

class TLogoPainter {
public:
  TLogoPainter(TLogoPlacement placement, framvex::TBitmap logo)
      : FPlacement(std::move(placement)), FLogo(std::move(logo)) {}

  // Called by the engine on the thread that renders the frames; W x H is the frame's size.
  void DrawFrameOverlay(framvex::TGPGraphics& graphic, int w, int h, int frame, int count) const;

private:
  const TLogoPlacement FPlacement;
  const framvex::TBitmap FLogo;
};

// The painter for a run of the project: none when its UseLogo is off. The logo is read now,
// before the run starts: one that cannot be read (missing, broken, no picture of ours) raises
// "Not converted: ..." with the reason, so a run never reports success without its logo.
// Editing the settings later does not reach a running worker.
framvex::TCustomDrawGIFProc MakeLogoPainter(const TGSProj& project);

}  // namespace tolbex
