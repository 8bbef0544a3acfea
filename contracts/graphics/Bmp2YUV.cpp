#include "Bmp2YUV.h"

#include <algorithm>
#include <array>
#include <bit>

#include "ImageLimits.h"
#include "SwsContextSlot.h"
#include "util/Errors.h"

namespace framvex {

namespace {

// At equal sizes the only filtering left is halving the chroma. Area averaging takes each
// 2 x 2 block on its own, whereas libswscale widens its bilinear filter over the neighbouring
// rows; block-local chroma is what lets a band of rows be converted without the others.
constexpr int kSameSizeFlags = SWS_AREA;
constexpr int kScalingFlags = SWS_BILINEAR;

AVPixelFormat SourceFormat(const TBitmap& source) {
  return source.Format() == TPixelFormat::pf24bit ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
}

void CheckPictures(const TBitmap& source, const TYUVPlanes& target) {
  if (source.Empty()) RaiseError("Cannot convert an empty picture to YUV");
  if (target.Width <= 0 || target.Height <= 0 || !target.Data[0] || !target.Data[1] || !target.Data[2])
    RaiseError("Cannot convert a picture into a YUV buffer of " + SizeText(target.Width, target.Height));
}

}  // namespace

struct TBmp2YUV::TImpl {
  TSwsContextSlot Whole;
  // Bands are cut into chunks whose heights are powers of two (the last one may be a single
  // row of an odd picture), so a handful of contexts serves every band height and nothing is
  // allocated per frame. Index: log2 of the chunk's height.
  std::array<TSwsContextSlot, 31> Chunks;
};

TBmp2YUV::TBmp2YUV() : FImpl(std::make_unique<TImpl>()) {}
TBmp2YUV::~TBmp2YUV() = default;

void TBmp2YUV::Convert(const TBitmap& source, const TYUVPlanes& target) {
  CheckPictures(source, target);
  const bool sameSize = source.Width() == target.Width && source.Height() == target.Height;
  SwsContext* context = FImpl->Whole.Get({source.Width(), source.Height(), SourceFormat(source), target.Width,
                                          target.Height, AV_PIX_FMT_YUV420P,
                                          sameSize ? kSameSizeFlags : kScalingFlags});
  const uint8_t* const sourcePlanes[1] = {source.Data()};
  const int sourceStrides[1] = {source.Stride()};
  sws_scale(context, sourcePlanes, sourceStrides, 0, source.Height(), target.Data, target.Linesize);
}

// Partial output could also come from sws_send_slice/sws_receive_slice, but they take
// reference-counted frames (a copy or buffer wrappers per frame) and need the whole input
// anyway. Separate contexts over plane pointers moved to the band cost nothing per frame and,
// with block-local chroma, give exactly the rows a whole conversion gives.
void TBmp2YUV::ConvertRows(const TBitmap& source, const TYUVPlanes& target, int firstRow, int rowCount) {
  CheckPictures(source, target);
  if (source.Width() != target.Width || source.Height() != target.Height) {
    Convert(source, target);  // a scaled picture has no row-for-row band
    return;
  }
  if (rowCount <= 0) return;
  const int height = target.Height;
  const int64_t first = std::clamp<int64_t>(firstRow, 0, height) & ~int64_t{1};
  const int64_t end = std::min<int64_t>((int64_t{firstRow} + rowCount + 1) & ~int64_t{1}, height);
  if (end <= first) return;
  if (first == 0 && end == height) {
    Convert(source, target);
    return;
  }
  const AVPixelFormat format = SourceFormat(source);
  const int sourceStrides[1] = {source.Stride()};
  for (int64_t row = first; row < end;) {
    const unsigned chunkRows = std::bit_floor(static_cast<unsigned>(end - row));
    const int index = std::countr_zero(chunkRows);
    const int rows = static_cast<int>(chunkRows);
    SwsContext* context = FImpl->Chunks[index].Get(
        {target.Width, rows, format, target.Width, rows, AV_PIX_FMT_YUV420P, kSameSizeFlags});
    const uint8_t* const sourcePlanes[1] = {source.ScanLine(static_cast<int>(row))};
    uint8_t* const targetPlanes[3] = {target.Data[0] + row * target.Linesize[0],
                                      target.Data[1] + row / 2 * target.Linesize[1],
                                      target.Data[2] + row / 2 * target.Linesize[2]};
    sws_scale(context, sourcePlanes, sourceStrides, 0, rows, targetPlanes, target.Linesize);
    row += rows;
  }
}

}  // namespace framvex
