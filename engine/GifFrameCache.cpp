#include "GifFrameCache.h"

#include <algorithm>
#include <vector>

#include "util/Cores.h"

namespace framvex {

namespace {
// Palette indices decoded ahead, at most (past the next frame, which is always decoded ahead).
constexpr size_t kMaxAheadBytes = size_t{192} << 20;
}  // namespace

TGifFrameCache::TGifFrameCache(const TGIFImage& gif, int threads) : FGif(gif) {
  // Beyond a few threads decoding outruns any encoder and only adds contention.
  if (threads < 0) threads = std::clamp(UsableCores(), 1, 4);
  threads = std::min(threads, std::max(0, gif.Count() - 1));
  FAhead = threads * 2;
  if (threads > 0) {
    FPool = std::make_unique<TThreadPool>(
        "GIF decoding", threads,
        [this] {
          std::lock_guard guard(FLock);
          FChanged.notify_all();
        },
        TThreadPriority::Background);
  }
}

TGifFrameCache::~TGifFrameCache() {
  if (FPool) FPool->DropQueued();
  FPool.reset();
}

TGifFrameCache::TPixels TGifFrameCache::Decode(int index) const {
  auto pixels = std::make_shared<std::vector<uint8_t>>();
  FGif.DecodeFrame(index, *pixels);
  return pixels;
}

void TGifFrameCache::Schedule(int from) {
  // Keep the frames ahead queued and drop what lies behind. A queued job whose slot is gone or
  // was taken by Get finds that out and does nothing.
  const int count = FGif.Count();
  std::vector<int> wanted;
  // Fewer frames ahead when they are large: eight full frames of 8192 x 8192 would be 512 MB.
  size_t aheadBytes = 0;
  for (int k = 0; k <= FAhead && k < count; ++k) {
    const int index = (from + k) % count;
    const TGifRect& visible = FGif.GetImage(index).Visible();
    aheadBytes += visible.Empty() ? 0 : static_cast<size_t>(visible.Width) * static_cast<size_t>(visible.Height);
    if (k > 1 && aheadBytes > kMaxAheadBytes) break;
    wanted.push_back(index);
  }
  for (auto it = FSlots.begin(); it != FSlots.end();) {
    const bool keep = std::find(wanted.begin(), wanted.end(), it->first) != wanted.end();
    if (!keep && (it->second.Pixels || !it->second.Started)) {
      it = FSlots.erase(it);
    } else {
      ++it;
    }
  }
  for (size_t k = 1; k < wanted.size(); ++k) {
    const int i = wanted[k];
    if (FSlots.count(i) || FGif.GetImage(i).Visible().Empty()) continue;
    FSlots[i] = TSlot{};
    FPool->Submit([this, i] { DecodeAhead(i); });
  }
}

void TGifFrameCache::DecodeAhead(int index) {
  {
    std::lock_guard guard(FLock);
    const auto it = FSlots.find(index);
    if (it == FSlots.end() || it->second.Started) return;
    it->second.Started = true;
  }
  TThreadPool::FaultPoint();
  TPixels pixels = Decode(index);
  {
    std::lock_guard guard(FLock);
    const auto it = FSlots.find(index);
    if (it != FSlots.end()) it->second.Pixels = std::move(pixels);
  }
  FChanged.notify_all();
}

TGifFrameCache::TPixels TGifFrameCache::Get(int index) {
  // A frame that failed ahead fails the task, whichever frame is asked for next.
  if (FPool) FPool->RethrowFailure();
  std::unique_lock lock(FLock);
  if (FPool) Schedule(index);
  auto it = FSlots.find(index);
  if (it == FSlots.end() || !it->second.Started) {
    // Not started by a thread: decode here rather than wait for one.
    FSlots[index].Started = true;
    lock.unlock();
    TPixels pixels = Decode(index);
    lock.lock();
    FSlots[index].Pixels = pixels;
    FChanged.notify_all();
    if (!FPool) FSlots.erase(index);
    return pixels;
  }
  FChanged.wait(lock, [&] { return FSlots[index].Pixels != nullptr || FPool->Failed(); });
  if (!FSlots[index].Pixels) {
    lock.unlock();
    FPool->RethrowFailure();
  }
  return FSlots[index].Pixels;
}

}  // namespace framvex
