/*
 * Produces frames on a single pool thread and hands them over in order through a few reusable
 * slots. Slot numbers go from FFree to Run, then through FReady to Take, which copies the picture
 * out and returns the slot. FLock guards the queues and flags, not the pixels, which Run changes
 * only in a slot it has popped. Both sides share FChanged, so each waits on its own condition.
 */
#include "FramePipeline.h"

#include <algorithm>
#include <cstring>

#include "util/Errors.h"

namespace framvex {

namespace {
// libswscale writes whole vector blocks: lines are padded and a spare block follows.
constexpr int kAlign = 64;
// Rounds up to a multiple of 64: 64 stays 64, 100 becomes 128.
int Aligned(int bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }
}  // namespace

TFramePipeline::TFramePipeline(int width, int height, int64_t frameCount, TProduce produce, int depth,
                               size_t maxAheadBytes)
    : FWidth(width), FHeight(height), FFrameCount(frameCount), FProduce(std::move(produce)) {
  const size_t frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 2;
  const size_t fitting = frameBytes > 0 ? maxAheadBytes / frameBytes : static_cast<size_t>(depth);
  // At 1920 x 1080 a frame takes 3110400 bytes, so 160 MiB fits 53 and the default depth caps that
  // at 3; at 8188 x 8188 only 1 fits.
  FSlots.resize(std::clamp<size_t>(fitting, 1, static_cast<size_t>(std::max(depth, 1))));
  for (size_t i = 0; i < FSlots.size(); ++i) {
    AllocateFrame(FSlots[i]);
    FFree.push_back(i);
  }
  // The callback takes the lock so that its wake-up cannot fall between Take's test of Failed and
  // its sleep.
  FPool = std::make_unique<TThreadPool>(
      "frame pipeline", 1,
      [this] {
        std::lock_guard guard(FLock);
        FChanged.notify_all();
      },
      TThreadPriority::Background);
  FPool->Submit([this] { Run(); });
}

TFramePipeline::~TFramePipeline() {
  {
    std::lock_guard guard(FLock);
    // Set before the pool goes: Run may be waiting for a free slot that nobody will return, and
    // this flag is what lets it leave.
    FStopping = true;
  }
  FChanged.notify_all();
  FPool.reset();
}

void TFramePipeline::AllocateFrame(TFrame& frame) const {
  const int chromaWidth = (FWidth + 1) / 2;
  const int chromaHeight = (FHeight + 1) / 2;
  const int lumaLine = Aligned(FWidth) + kAlign;
  const int chromaLine = Aligned(chromaWidth) + kAlign;
  const size_t lumaBytes = static_cast<size_t>(lumaLine) * FHeight;
  const size_t chromaBytes = static_cast<size_t>(chromaLine) * chromaHeight;
  frame.Data.assign(lumaBytes + 2 * chromaBytes + 2 * kAlign, 0);
  uint8_t* base = frame.Data.data();
  frame.Planes.Data[0] = base;
  frame.Planes.Data[1] = base + lumaBytes;
  frame.Planes.Data[2] = base + lumaBytes + chromaBytes;
  frame.Planes.Linesize[0] = lumaLine;
  frame.Planes.Linesize[1] = chromaLine;
  frame.Planes.Linesize[2] = chromaLine;
  frame.Planes.Width = FWidth;
  frame.Planes.Height = FHeight;
}

void TFramePipeline::Run() {
  // A failure here is the pool's: it wakes Take, which rethrows it.
  size_t previous = FSlots.size();  // none yet: the first slot starts as zeros
  for (int64_t n = 1; n <= FFrameCount; ++n) {
    size_t slot = 0;
    {
      std::unique_lock lock(FLock);
      FChanged.wait(lock, [&] { return FStopping || !FFree.empty(); });
      if (FStopping) break;
      slot = FFree.front();
      FFree.pop_front();
    }
    TThreadPool::FaultPoint();
    TFrame& out = FSlots[slot];
    // The previous frame may be with the encoder's copy right now; both only read it.
    if (previous != FSlots.size() && previous != slot)
      std::memcpy(out.Data.data(), FSlots[previous].Data.data(), out.Data.size());
    FProduce(out.Planes, n);
    out.FrameNo = n;
    previous = slot;
    {
      std::lock_guard guard(FLock);
      FReady.push_back(slot);
    }
    FChanged.notify_all();
  }
  {
    std::lock_guard guard(FLock);
    FProducerDone = true;
  }
  FChanged.notify_all();
}

void TFramePipeline::Take(int64_t frameNo, const TYUVPlanes& target) {
  size_t slot = 0;
  {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return !FReady.empty() || FProducerDone || FPool->Failed(); });
    // Frames already finished are handed out first; a failure of the producer surfaces only once
    // the queue is empty.
    if (FReady.empty()) {
      lock.unlock();
      FPool->RethrowFailure();
      RaiseError("Frame " + std::to_string(frameNo) + " was asked for after the last one");
    }
    slot = FReady.front();
    FReady.pop_front();
  }
  const TFrame& frame = FSlots[slot];
  if (frame.FrameNo != frameNo) RaiseError("Frames were asked for out of order");
  const int heights[3] = {FHeight, (FHeight + 1) / 2, (FHeight + 1) / 2};
  const int widths[3] = {FWidth, (FWidth + 1) / 2, (FWidth + 1) / 2};
  // Copied row by row, because the target's line size may differ from the padded one here; a width
  // of 5 has 3 chroma bytes.
  for (int p = 0; p < 3; ++p) {
    for (int y = 0; y < heights[p]; ++y) {
      std::memcpy(target.Data[p] + static_cast<ptrdiff_t>(y) * target.Linesize[p],
                  frame.Planes.Data[p] + static_cast<ptrdiff_t>(y) * frame.Planes.Linesize[p], static_cast<size_t>(widths[p]));
    }
  }
  {
    std::lock_guard guard(FLock);
    FFree.push_back(slot);
  }
  FChanged.notify_all();
}

}  // namespace framvex
