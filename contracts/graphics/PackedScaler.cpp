#include "PackedScaler.h"

#include "framvex/util/Errors.h"

namespace framvex {

namespace {

AVPixelFormat PackedFormat(const TBitmap& picture) {
  return picture.Format() == TPixelFormat::pf24bit ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
}

void Run(TSwsContextSlot& slot, const TBitmap& source, TBitmap& target, int flags) {
  const AVPixelFormat format = PackedFormat(source);
  SwsContext* context =
      slot.Get({source.Width(), source.Height(), format, target.Width(), target.Height(), format, flags});
  const uint8_t* const sourcePlanes[1] = {source.Data()};
  const int sourceStrides[1] = {source.Stride()};
  uint8_t* const targetPlanes[1] = {target.Data()};
  const int targetStrides[1] = {target.Stride()};
  sws_scale(context, sourcePlanes, sourceStrides, 0, source.Height(), targetPlanes, targetStrides);
}

// libswscale's bilinear filter shrinks to one tap (nearest neighbour) on a side of 2 or 3
// pixels. Its area filter interpolates linearly there, and when enlarging it gives exactly
// what bilinear gives on larger sides; when reducing it averages boxes instead.
bool Degenerates(int sourceSide, int targetSide) {
  return (sourceSide == 2 || sourceSide == 3) && sourceSide != targetSide;
}

}  // namespace

void TPackedScaler::Scale(const TBitmap& source, TBitmap& target) {
  if (source.Format() != target.Format()) RaiseError("Cannot stretch a picture into one of another pixel format");
  const bool smallWidth = Degenerates(source.Width(), target.Width());
  const bool smallHeight = Degenerates(source.Height(), target.Height());
  if (!smallWidth && !smallHeight) {
    Run(FFirst, source, target, SWS_BILINEAR);
    return;
  }
  // The other side, when reduced, keeps the bilinear filter: it goes in a pass of its own.
  const bool otherReduced = smallWidth ? (!smallHeight && target.Height() < source.Height())
                                       : target.Width() < source.Width();
  if (!otherReduced) {
    Run(FFirst, source, target, SWS_AREA);
    return;
  }
  const int betweenWidth = smallWidth ? target.Width() : source.Width();
  const int betweenHeight = smallWidth ? source.Height() : target.Height();
  if (FBetween.Width() != betweenWidth || FBetween.Height() != betweenHeight || FBetween.Format() != source.Format())
    FBetween.SetSize(betweenWidth, betweenHeight, source.Format());
  Run(FFirst, source, FBetween, SWS_AREA);
  Run(FSecond, FBetween, target, SWS_BILINEAR);
}

}  // namespace framvex
