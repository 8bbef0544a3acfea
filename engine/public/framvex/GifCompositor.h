#pragma once
// Composes a GIF's frames one after another into a picture of the logical screen, with frame
// position, transparency and the three disposal methods. Video, image series and preview all
// compose through this class, so they show the same picture for the same frame.
#include <memory>

#include "framvex/FramvexExport.h"
#include "framvex/gif/GifImage.h"
#include "framvex/graphics/Bitmap.h"

namespace framvex {

class TGifFrameCache;

// Whether the transparency mask is kept; only pictures written with alpha need it.
enum class TMaskUse : uint8_t { muKeep, muIgnore };

class TGifCompositor {
public:
  // DecodeThreads: frames decoded ahead on that many threads (-1 one per core, 0 none).
  FRAMVEX_API TGifCompositor(const TGIFImage& gif, TColor background, int decodeThreads = 0, TMaskUse maskUse = TMaskUse::muKeep);
  FRAMVEX_API ~TGifCompositor();

  // Whole picture to the background, all transparent; no frame drawn yet.
  void Reset();
  // Disposes the frame drawn last, then draws the next one.
  void DrawNext();
  // Brings the picture to frame Index, starting over when Index lies behind.
  FRAMVEX_API void ComposeTo(int index);
  // Clears to the background and makes Index the next frame to draw, as if the frames before
  // it had left nothing (see FindPriorFullImage for when that holds).
  void StartAt(int index);

  const TBitmap& Picture() const { return FPicture; }
  // Empty when the mask is ignored.
  const TMask& Mask() const { return FMask; }
  TColor Background() const { return FBackground; }

  struct TRowRange {
    int First = 0;
    int Count = 0;
  };
  // Rows changed since the previous call (all rows at the first call).
  TRowRange TakeDirtyRows();

private:
  void Dispose(int index);
  void DrawFrame(int index);
  void ClearRect(const TGifRect& r);
  void Touch(int top, int height);
  void SaveMask(const TGifRect& r, bool frameTransparent);
  void RestoreMask(const TGifRect& r);

  const TGIFImage& FGif;
  std::unique_ptr<TGifFrameCache> FFrames;
  bool FKeepMask = true;
  TColor FBackground;
  TBitmap FPicture;  // 24-bit, the composed picture
  TMask FMask;       // 1 = transparent
  int FCurrent = -1;
  bool FSkipDispose = false;  // the frame before a StartAt was never drawn
  // What a restore-to-previous frame covered before it was drawn.
  TBitmap FSavedPicture;
  TMask FSavedMask;
  bool FSavedMaskWhole = false;
  int FDirtyTop = 0;
  int FDirtyBottom = 0;
};

}  // namespace framvex
