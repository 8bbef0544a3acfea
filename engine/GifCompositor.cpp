/*
 * Keeps one running picture of a GIF and moves it forward a frame at a time: a step first undoes
 * the last frame as its disposal asks, then paints the next one from palette indices that the
 * frame cache decodes. A mask, kept on request, holds 1 where nothing covers the screen and 0
 * where something does. The picture depends on all steps before it, so an earlier frame is reached
 * only by starting over.
 */
#include "framvex/GifCompositor.h"

#include "GifFrameCache.h"

#include <algorithm>
#include <cstring>

namespace framvex {

TGifCompositor::~TGifCompositor() = default;

TGifCompositor::TGifCompositor(const TGIFImage& gif, TColor background, int decodeThreads, TMaskUse maskUse)
    : FGif(gif),
      FFrames(std::make_unique<TGifFrameCache>(gif, decodeThreads)),
      FKeepMask(maskUse == TMaskUse::muKeep),
      FBackground(background) {
  FPicture.SetSize(gif.Width(), gif.Height(), TPixelFormat::pf24bit);
  if (FKeepMask) FMask.SetSize(gif.Width(), gif.Height(), 1);
  Reset();
}

void TGifCompositor::Reset() {
  FPicture.Fill(FBackground);
  FMask.Fill(1);
  // No frame is drawn yet, so DrawNext disposes of nothing and goes on to frame 0.
  FCurrent = -1;
  FSkipDispose = false;
  FSavedPicture = TBitmap();
  FSavedMask = TMask();
  Touch(0, FPicture.Height());
}

// The range runs from top up to but not including bottom, and counts as empty when bottom is not
// above top. One span covers all changes: rows 10 to 19, then 40 to 44, give 10 to 45 with the gap
// included.
void TGifCompositor::Touch(int top, int height) {
  if (height <= 0) return;
  if (FDirtyBottom <= FDirtyTop) {
    FDirtyTop = top;
    FDirtyBottom = top + height;
  } else {
    FDirtyTop = std::min(FDirtyTop, top);
    FDirtyBottom = std::max(FDirtyBottom, top + height);
  }
}

TGifCompositor::TRowRange TGifCompositor::TakeDirtyRows() {
  TRowRange range{FDirtyTop, std::max(0, FDirtyBottom - FDirtyTop)};
  FDirtyTop = FDirtyBottom = 0;
  return range;
}

void TGifCompositor::ClearRect(const TGifRect& r) {
  FPicture.FillRect(r.Left, r.Top, r.Width, r.Height, FBackground);
  FMask.FillRect(r.Left, r.Top, r.Width, r.Height, 1);
  Touch(r.Top, r.Height);
}

void TGifCompositor::Dispose(int index) {
  const TGIFSubImage& frame = FGif.GetImage(index);
  const TGifRect& r = frame.Visible();
  if (r.Empty()) return;
  // Any disposal other than 2 and 3 leaves the frame standing for the next one to paint over.
  if (frame.DisposalEx() == 2) {
    ClearRect(r);
  } else if (frame.DisposalEx() == 3 && FSavedPicture.Width() == r.Width && FSavedPicture.Height() == r.Height) {
    // Restore what the frame covered before it was drawn.
    for (int y = 0; y < r.Height; ++y) {
      std::memcpy(FPicture.ScanLine(r.Top + y) + r.Left * 3, FSavedPicture.ScanLine(y), static_cast<size_t>(r.Width) * 3);
    }
    RestoreMask(r);
    Touch(r.Top, r.Height);
  }
}

// An opaque frame turns the whole mask opaque, so restoring what it covered needs all of it.
void TGifCompositor::SaveMask(const TGifRect& r, bool frameTransparent) {
  if (!FKeepMask) return;
  FSavedMaskWhole = !frameTransparent;
  if (FSavedMaskWhole) {
    FSavedMask = FMask;
    return;
  }
  // A frame with transparency changes the mask only inside its rectangle, so that part is enough.
  FSavedMask.SetSize(r.Width, r.Height, 1);
  for (int y = 0; y < r.Height; ++y)
    std::memcpy(FSavedMask.ScanLine(y), FMask.ScanLine(r.Top + y) + r.Left, static_cast<size_t>(r.Width));
}

void TGifCompositor::RestoreMask(const TGifRect& r) {
  if (!FKeepMask) return;
  if (FSavedMaskWhole) {
    FMask = FSavedMask;
    return;
  }
  for (int y = 0; y < r.Height; ++y)
    std::memcpy(FMask.ScanLine(r.Top + y) + r.Left, FSavedMask.ScanLine(y), static_cast<size_t>(r.Width));
}

void TGifCompositor::DrawFrame(int index) {
  const TGIFSubImage& frame = FGif.GetImage(index);
  const TGifRect& r = frame.Visible();
  // The copy must be taken before painting, as Dispose puts it back one step later.
  if (frame.DisposalEx() == 3 && !r.Empty()) {
    FSavedPicture.SetSize(r.Width, r.Height, TPixelFormat::pf24bit);
    for (int y = 0; y < r.Height; ++y) {
      std::memcpy(FSavedPicture.ScanLine(y), FPicture.ScanLine(r.Top + y) + r.Left * 3, static_cast<size_t>(r.Width) * 3);
    }
    SaveMask(r, frame.Transparent());
  }
  // This tests the full bounds: a frame with a size but no visible part paints nothing, yet an
  // opaque one still clears the mask below.
  if (frame.Bounds().Empty()) return;

  const uint8_t* palette = frame.Palette().data();
  const int transparent = frame.TransparentIndex();
  // Holding the shared pointer keeps the indices alive even when the cache drops its slot.
  const TGifFrameCache::TPixels pixels = FFrames->Get(index);
  const uint8_t* src = pixels->data();
  for (int y = 0; y < r.Height; ++y) {
    uint8_t* dst = FPicture.ScanLine(r.Top + y) + r.Left * 3;
    uint8_t* mask = FKeepMask ? FMask.ScanLine(r.Top + y) + r.Left : nullptr;
    const uint8_t* row = src + static_cast<size_t>(y) * r.Width;
    if (transparent < 0) {
      for (int x = 0; x < r.Width; ++x) {
        // Palette entries are four bytes apart and three are copied: index 5 reads bytes 20 to 22.
        const uint8_t* c = palette + row[x] * 4;
        dst[x * 3 + 0] = c[0];
        dst[x * 3 + 1] = c[1];
        dst[x * 3 + 2] = c[2];
      }
      if (mask) std::memset(mask, 0, static_cast<size_t>(r.Width));
    } else {
      for (int x = 0; x < r.Width; ++x) {
        const uint8_t i = row[x];
        // A skipped pixel keeps both the earlier colour and its mask value.
        if (i == transparent) continue;
        const uint8_t* c = palette + i * 4;
        dst[x * 3 + 0] = c[0];
        dst[x * 3 + 1] = c[1];
        dst[x * 3 + 2] = c[2];
        if (mask) mask[x] = 0;
      }
    }
  }
  // A frame without transparency makes the whole picture opaque, not only its rectangle:
  // the uncovered rest shows the background colour.
  if (transparent < 0 && FKeepMask) FMask.Fill(0);
  Touch(r.Top, r.Height);
}

// Pretends the frame before Index was just drawn: StartAt(4) sets 3, and DrawNext then paints
// frame 4 on plain background. Disposal is skipped once because frame 3 was never painted.
void TGifCompositor::StartAt(int index) {
  Reset();
  FCurrent = index - 1;
  FSkipDispose = true;
}

void TGifCompositor::DrawNext() {
  if (FCurrent >= 0 && !FSkipDispose) Dispose(FCurrent);
  FSkipDispose = false;
  ++FCurrent;
  DrawFrame(FCurrent);
}

// Asking for the current frame does nothing; going from 8 back to 3 redraws 0 to 3. After
// StartAt(4) the first index must not be 3, which would leave the bare background.
void TGifCompositor::ComposeTo(int index) {
  if (index < FCurrent) Reset();
  while (FCurrent < index) DrawNext();
}

}  // namespace framvex
