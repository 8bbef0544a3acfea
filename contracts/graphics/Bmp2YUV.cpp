#include "Bmp2YUV.h"

#include <algorithm>
#include <string>

#include "Bt601Rows.h"
#include "framvex/util/Errors.h"
#include "ImageLimits.h"
#include "PackedScaler.h"

namespace framvex {

namespace {

TPackedRows RowsOf(const TBitmap& picture) {
  return {picture.Data(), picture.Stride(), picture.BytesPerPixel(), picture.Width(), picture.Height()};
}

void CheckPictures(const TBitmap& source, const TYUVPlanes& target) {
  if (source.Empty()) RaiseError("Cannot convert an empty picture to YUV");
  if (target.Width <= 0 || target.Height <= 0 || !target.Data[0] || !target.Data[1] || !target.Data[2])
    RaiseError("Cannot convert a picture into a YUV buffer of " + SizeText(target.Width, target.Height));
  const int planeWidths[3] = {target.Width, (target.Width + 1) / 2, (target.Width + 1) / 2};
  for (int plane = 0; plane < 3; ++plane) {
    if (target.Linesize[plane] < planeWidths[plane])
      RaiseError("The YUV buffer's lines of plane " + std::to_string(plane) + " are " +
                 std::to_string(target.Linesize[plane]) + " bytes, too short for " +
                 std::to_string(planeWidths[plane]) + " pixels");
  }
}

}  // namespace

struct TBmp2YUV::TImpl {
  // Scaling stays in RGB, where libswscale keeps a flat area's colour to the level, so the
  // colour conversion is the exact one whatever the size; the same scaler as the drawing
  // surface's stretch, so a frame looks the same whether or not a painter draws on it.
  TPackedScaler Scaler;
  TBitmap Scaled;  // the source at the target's size, reused frame after frame
};

TBmp2YUV::TBmp2YUV() : FImpl(std::make_unique<TImpl>()) {}
TBmp2YUV::~TBmp2YUV() = default;

void TBmp2YUV::Convert(const TBitmap& source, const TYUVPlanes& target) {
  CheckPictures(source, target);
  if (source.Width() == target.Width && source.Height() == target.Height) {
    ConvertRowsBt601(RowsOf(source), target, 0, target.Height);
    return;
  }
  TBitmap& scaled = FImpl->Scaled;
  if (scaled.Width() != target.Width || scaled.Height() != target.Height || scaled.Format() != source.Format())
    scaled.SetSize(target.Width, target.Height, source.Format());
  FImpl->Scaler.Scale(source, scaled);
  ConvertRowsBt601(RowsOf(scaled), target, 0, target.Height);
}

void TBmp2YUV::ConvertRows(const TBitmap& source, const TYUVPlanes& target, int firstRow, int rowCount) {
  CheckPictures(source, target);
  // A scaled picture has no row-for-row band.
  if (source.Width() != target.Width || source.Height() != target.Height) {
    Convert(source, target);
    return;
  }
  if (rowCount <= 0) return;
  const int height = target.Height;
  const int first = static_cast<int>(std::clamp<int64_t>(firstRow, 0, height) & ~int64_t{1});
  const int end = static_cast<int>(std::min<int64_t>((int64_t{firstRow} + rowCount + 1) & ~int64_t{1}, height));
  if (end <= first) return;
  ConvertRowsBt601(RowsOf(source), target, first, end);
}

}  // namespace framvex
