#pragma once
// libswscale contexts kept between calls, rebuilt only when what they convert changes.
extern "C" {
#include <libswscale/swscale.h>
}

#include <memory>

namespace framvex {

struct TSwsContextFree {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using TSwsContextPtr = std::unique_ptr<SwsContext, TSwsContextFree>;

struct TSwsKey {
  int SourceWidth = 0;
  int SourceHeight = 0;
  AVPixelFormat SourceFormat = AV_PIX_FMT_NONE;
  int TargetWidth = 0;
  int TargetHeight = 0;
  AVPixelFormat TargetFormat = AV_PIX_FMT_NONE;
  int Flags = 0;
  bool operator==(const TSwsKey&) const = default;
};

class TSwsContextSlot {
public:
  // The context for Key. Raises when libswscale refuses.
  SwsContext* Get(const TSwsKey& key);

private:
  TSwsKey FKey;
  TSwsContextPtr FContext;
};

}  // namespace framvex
