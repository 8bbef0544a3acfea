/*
 * Lends out a cached libswscale context the slot still owns; a different key frees it, ending
 * earlier pointers.
 */
#include "SwsContextSlot.h"

#include <string>

#include "framvex/util/Errors.h"
#include "ImageLimits.h"

namespace framvex {

SwsContext* TSwsContextSlot::Get(const TSwsKey& key) {
  if (FContext && key == FKey) return FContext.get();
  FContext.reset(sws_getContext(key.SourceWidth, key.SourceHeight, key.SourceFormat, key.TargetWidth,
                                key.TargetHeight, key.TargetFormat, key.Flags, nullptr, nullptr, nullptr));
  if (!FContext)
    RaiseError("Cannot convert a picture of " + SizeText(key.SourceWidth, key.SourceHeight) + " to " +
               SizeText(key.TargetWidth, key.TargetHeight) + ": libswscale refused");
  // Set only on success: after a refusal FContext is null, so the old key cannot match.
  FKey = key;
  return FContext.get();
}

}  // namespace framvex
