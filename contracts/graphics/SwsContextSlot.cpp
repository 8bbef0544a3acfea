#include "SwsContextSlot.h"

#include <string>

#include "ImageLimits.h"
#include "util/Errors.h"

namespace framvex {

SwsContext* TSwsContextSlot::Get(const TSwsKey& key) {
  if (FContext && key == FKey) return FContext.get();
  FContext.reset(sws_getContext(key.SourceWidth, key.SourceHeight, key.SourceFormat, key.TargetWidth,
                                key.TargetHeight, key.TargetFormat, key.Flags, nullptr, nullptr, nullptr));
  if (!FContext)
    RaiseError("Cannot convert a picture of " + SizeText(key.SourceWidth, key.SourceHeight) + " to " +
               SizeText(key.TargetWidth, key.TargetHeight) + ": libswscale refused");
  if (key.TargetFormat == AV_PIX_FMT_YUV420P) {
    // What AVI players assume; stated rather than left to the library's defaults.
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    constexpr int kFullRangeRgb = 1;
    constexpr int kLimitedRangeYuv = 0;
    constexpr int kUnitFixedPoint = 1 << 16;
    sws_setColorspaceDetails(FContext.get(), bt601, kFullRangeRgb, bt601, kLimitedRangeYuv, 0, kUnitFixedPoint,
                             kUnitFixedPoint);
  }
  FKey = key;
  return FContext.get();
}

}  // namespace framvex
