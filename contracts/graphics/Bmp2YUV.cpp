#include "Bmp2YUV.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "ImageLimits.h"
#include "SwsContextSlot.h"
#include "util/Errors.h"

namespace framvex {

namespace {

// At equal sizes the only filtering left is halving the chroma. libswscale's fast bilinear
// filter halves it as the exact mean of each pair of rows, so any band of row pairs comes out
// as inside a whole conversion; its bilinear and area filters reach into neighbouring pairs,
// and its 24-bit shortcut computes a call's first and last pairs differently from the rest.
// Accurate rounding gives BT.601 values to the level.
constexpr int kSameSizeFlags = SWS_FAST_BILINEAR | SWS_ACCURATE_RND;
constexpr int kScalingFlags = SWS_BILINEAR;
// A whole 24-bit picture of even width may take libswscale's packed-RGB shortcut, three times
// faster; it rounds less exactly (luma within about a level on average), well under what the
// encoder changes, and has no band edges to disagree with.
constexpr int kWholeFastFlags = SWS_BILINEAR;

// libswscale halves the chroma of packed RGB by reading pixel pairs, one pixel past the end of
// a row of odd width: the next row's first pixel, and past the picture on its last row.
// Chroma taken at full width and then filtered stays inside the row.
int WidthFlags(int sourceWidth) { return sourceWidth % 2 != 0 ? SWS_FULL_CHR_H_INP : 0; }

AVPixelFormat SourceFormat(const TBitmap& source) {
  return source.Format() == TPixelFormat::pf24bit ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
}

void CheckPictures(const TBitmap& source, const TYUVPlanes& target) {
  if (source.Empty()) RaiseError("Cannot convert an empty picture to YUV");
  if (target.Width <= 0 || target.Height <= 0 || !target.Data[0] || !target.Data[1] || !target.Data[2])
    RaiseError("Cannot convert a picture into a YUV buffer of " + SizeText(target.Width, target.Height));
  // libswscale writes whole vectors, past a line's width and past the last line.
  constexpr int kVectorBytes = 16;
  const int planeWidths[3] = {target.Width, (target.Width + 1) / 2, (target.Width + 1) / 2};
  for (int plane = 0; plane < 3; ++plane) {
    const int64_t needed = (int64_t{planeWidths[plane]} + kVectorBytes - 1) / kVectorBytes * kVectorBytes;
    if (target.Linesize[plane] < needed)
      RaiseError("The YUV buffer's lines of plane " + std::to_string(plane) + " are " +
                 std::to_string(target.Linesize[plane]) + " bytes, too short for " +
                 std::to_string(planeWidths[plane]) + " pixels");
  }
}

}  // namespace

struct TBmp2YUV::TImpl {
  TSwsContextSlot Whole;
  // Bands are cut into chunks whose heights are powers of two, so a handful of contexts
  // serves every band height and nothing is allocated per frame. Index: log2 of the height.
  std::array<TSwsContextSlot, 31> Chunks;
};

TBmp2YUV::TBmp2YUV() : FImpl(std::make_unique<TImpl>()) {}
TBmp2YUV::~TBmp2YUV() = default;

void TBmp2YUV::Convert(const TBitmap& source, const TYUVPlanes& target) { ConvertWhole(source, target, true); }

void TBmp2YUV::ConvertWhole(const TBitmap& source, const TYUVPlanes& target, bool fast) {
  CheckPictures(source, target);
  const bool sameSize = source.Width() == target.Width && source.Height() == target.Height;
  int flags = sameSize ? kSameSizeFlags : kScalingFlags;
  if (fast && sameSize && source.Format() == TPixelFormat::pf24bit && source.Width() % 2 == 0) flags = kWholeFastFlags;
  SwsContext* context = FImpl->Whole.Get({source.Width(), source.Height(), SourceFormat(source), target.Width,
                                          target.Height, AV_PIX_FMT_YUV420P, flags | WidthFlags(source.Width())});
  const uint8_t* const sourcePlanes[1] = {source.Data()};
  const int sourceStrides[1] = {source.Stride()};
  sws_scale(context, sourcePlanes, sourceStrides, 0, source.Height(), target.Data, target.Linesize);
}

// Partial output could also come from sws_send_slice/sws_receive_slice, but they take
// reference-counted frames (a copy or buffer wrappers per frame) for what plane pointers moved
// to the band do as well: with pair-wise chroma a context of the band's height gives the rows
// a whole conversion gives, and a few cached heights cost nothing per frame.
void TBmp2YUV::ConvertRows(const TBitmap& source, const TYUVPlanes& target, int firstRow, int rowCount) {
  CheckPictures(source, target);
  const bool sameSize = source.Width() == target.Width && source.Height() == target.Height;
  // A scaled picture has no row-for-row band, and an odd height puts its chroma rows off
  // the pairs (N rows to (N + 1) / 2).
  if (!sameSize || target.Height % 2 != 0) {
    ConvertWhole(source, target, false);
    return;
  }
  if (rowCount <= 0) return;
  const int height = target.Height;
  const int first = static_cast<int>(std::clamp<int64_t>(firstRow, 0, height) & ~int64_t{1});
  const int end = static_cast<int>(std::min<int64_t>((int64_t{firstRow} + rowCount + 1) & ~int64_t{1}, height));
  if (end <= first) return;
  if (first == 0 && end == height) {
    ConvertWhole(source, target, false);
    return;
  }
  const AVPixelFormat format = SourceFormat(source);
  const int sourceStrides[1] = {source.Stride()};
  for (int row = first; row < end;) {
    const unsigned chunkRows = std::bit_floor(static_cast<unsigned>(end - row));
    const int chunk = static_cast<int>(chunkRows);
    SwsContext* context = FImpl->Chunks[std::countr_zero(chunkRows)].Get(
        {target.Width, chunk, format, target.Width, chunk, AV_PIX_FMT_YUV420P, kSameSizeFlags | WidthFlags(target.Width)});
    const uint8_t* const sourcePlanes[1] = {source.ScanLine(row)};
    uint8_t* const targetPlanes[3] = {target.Data[0] + static_cast<ptrdiff_t>(row) * target.Linesize[0],
                                      target.Data[1] + static_cast<ptrdiff_t>(row / 2) * target.Linesize[1],
                                      target.Data[2] + static_cast<ptrdiff_t>(row / 2) * target.Linesize[2]};
    sws_scale(context, sourcePlanes, sourceStrides, 0, chunk, targetPlanes, target.Linesize);
    row += chunk;
  }
}

}  // namespace framvex
