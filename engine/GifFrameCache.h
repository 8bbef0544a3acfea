#pragma once
// Decoded frames of a GIF, made ahead of use on other threads: composing frame i while frames
// i+1 .. i+n decode keeps the cores busy, and only those few frames are held in memory.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "framvex/FramvexExport.h"
#include "framvex/gif/GifImage.h"
#include "util/ThreadPool.h"

namespace framvex {

class TGifFrameCache {
public:
  using TPixels = std::shared_ptr<const std::vector<uint8_t>>;

  // Threads 0 decodes in the caller only; -1 uses one thread per core.
  explicit TGifFrameCache(const TGIFImage& gif, int threads = -1);
  ~TGifFrameCache();
  TGifFrameCache(const TGifFrameCache&) = delete;
  TGifFrameCache& operator=(const TGifFrameCache&) = delete;

  // The frame's visible indices (TGIFImage::DecodeFrame). Frames are expected in rising order,
  // wrapping to 0: the ones after Index are decoded ahead. A frame that failed to decode on a
  // helper thread raises its failure here.
  TPixels Get(int index);

private:
  struct TSlot {
    TPixels Pixels;
    bool Started = false;
  };
  void Schedule(int from);
  void DecodeAhead(int index);
  TPixels Decode(int index) const;

  const TGIFImage& FGif;
  int FAhead = 0;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::map<int, TSlot> FSlots;  // frames wanted: queued, being decoded or decoded
  // Last, so that its threads stop before what they use goes.
  std::unique_ptr<TThreadPool> FPool;
};

}  // namespace framvex
