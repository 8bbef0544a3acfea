/*
 * Makes still pictures of single GIF frames, either as the screen looks at that frame or as the
 * frame's own pixels with a separate mask. For the screen view it searches backwards for a frame
 * that does not depend on its past and composes from there, which spares drawing the whole
 * animation.
 */
#include "framvex/GifPreview.h"

#include "framvex/GifCompositor.h"

namespace framvex {

namespace {
bool IsFull(const TGIFImage& gif, int index) {
  const TGifRect& r = gif.GetImage(index).Visible();
  return r.Left == 0 && r.Top == 0 && r.Width == gif.Width() && r.Height == gif.Height();
}
}  // namespace

// If frame 9 is asked for and 6 is the nearest whole-screen one, opaque with disposal 1, the
// result is 6 and only 6 to 9 are drawn. Disposal 3 rules out an earlier frame because it would
// bring back a picture that was never composed; for Index itself that disposal has not run yet.
int FindPriorFullImage(const TGIFImage& gif, int index) {
  for (int j = index; j >= 1; --j) {
    if (!IsFull(gif, j)) continue;
    const TGIFSubImage& frame = gif.GetImage(j);
    // After a whole-screen frame disposed to the background nothing of the past shows.
    if (IsFull(gif, j - 1) && gif.GetImage(j - 1).DisposalEx() == 2) return j;
    // An opaque whole-screen frame hides the past, unless it later restores it.
    if (!frame.Transparent() && (frame.DisposalEx() != 3 || j == index)) return j;
  }
  // Nothing precedes frame 0, so it can be the start for any Index.
  return 0;
}

std::unique_ptr<TBitmap> MakeSubImagePreviewBmp(const TGIFImage& gif, int index, TColor backColor) {
  TGifCompositor compositor(gif, backColor, 0, TMaskUse::muIgnore);  // the preview has no transparency
  compositor.StartAt(FindPriorFullImage(gif, index));
  compositor.ComposeTo(index);
  // The compositor ends with this call, so the result needs its own copy.
  return std::make_unique<TBitmap>(compositor.Picture());
}

std::unique_ptr<TBitmap> MakeCopySubBitmap(const TGIFImage& gif, int index) {
  const TGIFSubImage& frame = gif.GetImage(index);
  const TGifRect& r = frame.Visible();
  std::vector<uint8_t> pixels;
  gif.DecodeFrame(index, pixels);
  // Sized to the visible rectangle, so the frame's place on the screen is not part of the result.
  auto bitmap = std::make_unique<TBitmap>(r.Width, r.Height, TPixelFormat::pf24bit);
  const uint8_t* palette = frame.Palette().data();
  for (int y = 0; y < r.Height; ++y) {
    const uint8_t* src = pixels.data() + static_cast<size_t>(y) * r.Width;
    uint8_t* dst = bitmap->ScanLine(y);
    for (int x = 0; x < r.Width; ++x) {
      // Transparent pixels get their palette colour too; only MakeCopySubMask tells them apart.
      const uint8_t* c = palette + src[x] * 4;
      dst[x * 3 + 0] = c[0];
      dst[x * 3 + 1] = c[1];
      dst[x * 3 + 2] = c[2];
    }
  }
  return bitmap;
}

std::unique_ptr<TMask> MakeCopySubMask(const TGIFImage& gif, int index) {
  const TGIFSubImage& frame = gif.GetImage(index);
  // Null tells the caller that the frame has no transparency.
  if (!frame.Transparent()) return nullptr;
  const TGifRect& r = frame.Visible();
  std::vector<uint8_t> pixels;
  gif.DecodeFrame(index, pixels);
  auto mask = std::make_unique<TMask>(r.Width, r.Height, 0);
  const int transparent = frame.TransparentIndex();
  for (int y = 0; y < r.Height; ++y) {
    const uint8_t* src = pixels.data() + static_cast<size_t>(y) * r.Width;
    uint8_t* dst = mask->ScanLine(y);
    // With transparent index 5, the row 5 2 5 becomes 1 0 1.
    for (int x = 0; x < r.Width; ++x) dst[x] = src[x] == transparent ? 1 : 0;
  }
  return mask;
}

}  // namespace framvex
