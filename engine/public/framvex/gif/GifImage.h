#pragma once
// A GIF over giflib: the logical screen, its palettes and every frame's facts. The frames'
// compressed data stays as it is in the file and is decoded on demand (DecodeFrame), which
// keeps memory near the file's size and lets several threads decode frames at once. The object
// is read-only after loading, so any thread may use it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framvex/FramvexExport.h"
#include "framvex/graphics/Bitmap.h"

namespace framvex {

// Delay units are hundredths of a second; GIFDelayExp turns them into milliseconds.
constexpr int GIFDelayExp = 10;
constexpr int GIFMinimumDelay = 2;
constexpr int GIFMaximumDelay = 65535;

// 256 entries, B, G, R, 0 each; entries past the file's colour table are black, so any index
// byte can be looked up without a range check.
using TGifPalette = std::array<uint8_t, 256 * 4>;

struct TGifRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
};

class TGIFSubImage {
public:
  // As stored in the file (may reach outside the logical screen).
  const TGifRect& Bounds() const { return FBounds; }
  // Index 1 left, 2 top, 3 width, 4 height.
  FRAMVEX_API int GetBounds(int index) const;
  // Bounds clipped to the logical screen; DecodeFrame yields only this rectangle.
  const TGifRect& Visible() const { return FVisible; }
  const TGifPalette& Palette() const { return *FPalette; }

  // As browsers and FFmpeg play it: a stored 0 or 1 counts as 10.
  int DelayEx() const { return FDelayCs <= 1 ? 10 : FDelayCs; }
  int StoredDelay() const { return FDelayCs; }
  int DisposalEx() const { return FDisposal; }
  bool Transparent() const { return FTransparentIndex >= 0; }
  int TransparentIndex() const { return FTransparentIndex; }
  bool Interlaced() const { return FInterlaced; }
  bool HasLocalPalette() const { return FLocalPalette; }

private:
  friend class TGIFImage;
  friend class TGifLoader;
  friend class TGifReferenceDecoder;
  TGifRect FBounds;
  TGifRect FVisible;
  // The image descriptor through the end of its compressed data, within the file's bytes.
  size_t FDataBegin = 0;
  size_t FCodeBegin = 0;  // the minimum code size byte before the sub-blocks
  size_t FDataEnd = 0;
  bool FLastDataUnterminated = false;  // the file ended inside this frame's data
  std::shared_ptr<const TGifPalette> FPalette;
  int FDelayCs = 0;
  int FDisposal = 0;
  int FTransparentIndex = -1;
  bool FInterlaced = false;
  bool FLocalPalette = false;
};

class TGIFImage {
public:
  TGIFImage() = default;
  // Raises EFramvexError naming the file when it is not a GIF or holds no whole frame. A file
  // cut short keeps the frames that arrived whole.
  FRAMVEX_API void LoadFromFile(const std::string& fileName);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return static_cast<int>(FFrames.size()); }
  const TGIFSubImage& GetImage(int index) const { return FFrames.at(static_cast<size_t>(index)); }
  // Row-major palette indices of the frame's visible rectangle, de-interlaced; rows the data
  // does not reach are 0. True when the data reached every row. Thread-safe.
  FRAMVEX_API bool DecodeFrame(int index, std::vector<uint8_t>& pixels) const;
  // The background colour of the global colour table; black when there is none.
  TColor GetBackgroundColorEx() const { return FBackgroundColor; }
  bool Truncated() const { return FTruncated; }

private:
  friend class TGifLoader;
  friend class TGifReferenceDecoder;  // the test build's second decoder
  int FWidth = 0;
  int FHeight = 0;
  TColor FBackgroundColor = 0;
  bool FTruncated = false;
  std::vector<TGIFSubImage> FFrames;
  std::vector<uint8_t> FData;  // the whole file
};

}  // namespace framvex

namespace framvex {
// Reads only the logical screen size of a GIF; false when the file is not a GIF.
bool GifScreenSize(const std::string& fileName, int& width, int& height);
}  // namespace framvex
