#pragma once
// The user's logo painted over every output frame and extracted image of a run.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "framvex/graphics/Bitmap.h"
#include "framvex/RunRecords.h"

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
  // A logo that cannot be read is told to Log (the run's; none: not told).
  TLogoPainter(TLogoPlacement placement, std::shared_ptr<framvex::TLog> log)
      : FPlacement(std::move(placement)), FLog(std::move(log)) {}

  // Called by the engine on the thread that renders the frames; W x H is the frame's size.
  void DrawFrameOverlay(framvex::TGPGraphics& graphic, int w, int h, int frame, int count);

private:
  const framvex::TBitmap* Logo();

  const TLogoPlacement FPlacement;
  const std::shared_ptr<framvex::TLog> FLog;
  // Loaded at the first frame, once: a run that starts without a readable logo still converts.
  std::once_flag FLoadOnce;
  std::unique_ptr<framvex::TBitmap> FLogoImage;
};

// The painter for a run of the project: none when its UseLogo is off. The logo settings and the
// run's log are taken now, so editing them later does not reach a running worker.
framvex::TCustomDrawGIFProc MakeLogoPainter(const TGSProj& project);

}  // namespace tolbex
