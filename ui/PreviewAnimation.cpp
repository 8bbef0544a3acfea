#include "PreviewAnimation.h"

#include <algorithm>
#include <cstring>

namespace tolbex {

QImage ToQImage(const framvex::TBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  const bool alpha = bitmap.Format() == framvex::TPixelFormat::pf32bit;
  // B, G, R (, A) in memory is what these formats mean on a little-endian machine.
  QImage image(bitmap.Width(), bitmap.Height(), alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(image.scanLine(y), bitmap.ScanLine(y), static_cast<size_t>(bitmap.Stride()));
  return image;
}

TPreviewAnimation::TPreviewAnimation(QObject* parent) : QObject(parent) {
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TPreviewAnimation::ShowNext);
}

TPreviewAnimation::~TPreviewAnimation() = default;

void TPreviewAnimation::Clear() {
  FTimer.stop();
  FCompositor.reset();
  FGif.reset();
  FShown.clear();
  FPosition = -1;
  FPassOver = false;
  FPicture = QImage();
}

void TPreviewAnimation::LoadFromFile(const std::string& fileName) {
  Clear();
  auto gif = std::make_unique<framvex::TGIFImage>();
  gif->LoadFromFile(fileName);
  for (int i = 0; i < gif->Count(); ++i) {
    if (!gif->GetImage(i).Bounds().Empty()) FShown.push_back(i);
  }
  // The preview has no transparency: what a frame leaves open shows the GIF's background.
  FCompositor = std::make_unique<framvex::TGifCompositor>(*gif, gif->GetBackgroundColorEx(), 0, framvex::TMaskUse::muIgnore);
  FGif = std::move(gif);
  if (FAnimate) SetAnimate(true);
}

void TPreviewAnimation::SetAnimate(bool on) {
  FAnimate = on;
  FTimer.stop();
  FPassOver = false;
  if (!on || !FGif || FShown.empty()) return;
  FPosition = -1;
  // The first frame comes from the event loop, like every later one.
  FTimer.start(0);
}

void TPreviewAnimation::ShowNext() {
  if (!FAnimate || FShown.empty()) return;
  if (FPosition + 1 >= ShownCount() && !FPassOver) {
    FPassOver = true;
    emit Looped();
    // The new pass begins on a tick of its own, so that whoever stops at the end of a pass
    // (through a queued call) stops before the first frame is drawn again.
    if (FAnimate) FTimer.start(0);
    return;
  }
  if (FPassOver) {
    FPassOver = false;
    FPosition = -1;
  }
  ++FPosition;
  const int index = FShown[static_cast<size_t>(FPosition)];
  FCompositor->ComposeTo(index);
  FPicture = ToQImage(FCompositor->Picture());
  const int delayMs = std::max(FGif->GetImage(index).DelayEx(), framvex::GIFMinimumDelay) * framvex::GIFDelayExp;
  FTimer.start(delayMs);
  emit FrameShown();
}

}  // namespace tolbex
