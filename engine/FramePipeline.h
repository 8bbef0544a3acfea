#pragma once
// Makes a video's frames on a thread of its own, a few frames ahead of the encoder, so that
// composing and colour conversion overlap with encoding.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "util/ThreadPool.h"
#include "video/VideoTypes.h"

namespace framvex {

class TFramePipeline {
public:
  // Fills Target with frame FrameNo; Target keeps the previous frame's content, so only what
  // changed needs drawing.
  using TProduce = std::function<void(const TYUVPlanes& target, int64_t frameNo)>;

  // Depth frames at most are made ahead, fewer when they would take more than MaxAheadBytes
  // (one at least): a picture of 8188 x 8188 is 100 MB in YUV.
  TFramePipeline(int width, int height, int64_t frameCount, TProduce produce, int depth = 3,
                 size_t maxAheadBytes = size_t{160} << 20);
  ~TFramePipeline();
  TFramePipeline(const TFramePipeline&) = delete;
  TFramePipeline& operator=(const TFramePipeline&) = delete;

  // Copies frame FrameNo (asked for in order, from 1) into Target. Rethrows a failure of the
  // producer (std::bad_alloc of a big frame included) on the caller's thread.
  void Take(int64_t frameNo, const TYUVPlanes& target);

private:
  struct TFrame {
    std::vector<uint8_t> Data;
    TYUVPlanes Planes;
    int64_t FrameNo = 0;
  };
  void AllocateFrame(TFrame& frame) const;
  void Run();

  int FWidth = 0;
  int FHeight = 0;
  int64_t FFrameCount = 0;
  TProduce FProduce;
  // Filled in turn; each starts as a copy of the one before, so the producer draws only what
  // changed. With one slot it keeps the last frame as it is.
  std::vector<TFrame> FSlots;
  std::deque<size_t> FFree;        // slots the producer may fill
  std::deque<size_t> FReady;       // filled slots, in frame order
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FStopping = false;
  bool FProducerDone = false;
  // Last, so that its thread stops before what it uses goes.
  std::unique_ptr<TThreadPool> FPool;
};

}  // namespace framvex
