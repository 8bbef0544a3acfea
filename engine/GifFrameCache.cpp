#include "GifFrameCache.h"

#include <algorithm>

#include "util/Cores.h"

namespace framvex {

TGifFrameCache::TGifFrameCache(const TGIFImage& gif, int threads) : FGif(gif) {
  // Beyond a few threads decoding outruns any encoder and only adds contention.
  if (threads < 0) threads = std::clamp(UsableCores(), 1, 4);
  threads = std::min(threads, std::max(0, gif.Count() - 1));
  FAhead = threads * 2;
  for (int i = 0; i < threads; ++i) FThreads.emplace_back([this] { Run(); });
}

TGifFrameCache::~TGifFrameCache() {
  {
    std::lock_guard guard(FLock);
    FStopping = true;
    FQueue.clear();
  }
  FChanged.notify_all();
  for (std::thread& t : FThreads) t.join();
}

TGifFrameCache::TPixels TGifFrameCache::Decode(int index) const {
  auto pixels = std::make_shared<std::vector<uint8_t>>();
  FGif.DecodeFrame(index, *pixels);
  return pixels;
}

void TGifFrameCache::Schedule(int from) {
  // Keep the frames ahead queued and drop what lies behind.
  const int count = FGif.Count();
  std::vector<int> wanted;
  for (int k = 0; k <= FAhead && k < count; ++k) wanted.push_back((from + k) % count);
  for (auto it = FSlots.begin(); it != FSlots.end();) {
    const bool keep = std::find(wanted.begin(), wanted.end(), it->first) != wanted.end();
    if (!keep && (it->second.Pixels || !it->second.Started)) {
      it = FSlots.erase(it);
    } else {
      ++it;
    }
  }
  FQueue.erase(std::remove_if(FQueue.begin(), FQueue.end(), [&](int i) { return !FSlots.count(i); }), FQueue.end());
  for (size_t k = 1; k < wanted.size(); ++k) {
    const int i = wanted[k];
    if (FSlots.count(i) || FGif.GetImage(i).Visible().Empty()) continue;
    FSlots[i] = TSlot{};
    FQueue.push_back(i);
  }
  FChanged.notify_all();
}

TGifFrameCache::TPixels TGifFrameCache::Get(int index) {
  std::unique_lock lock(FLock);
  if (!FThreads.empty()) Schedule(index);
  auto it = FSlots.find(index);
  if (it == FSlots.end() || !it->second.Started) {
    // Not started by a thread: decode here rather than wait for one.
    FQueue.erase(std::remove(FQueue.begin(), FQueue.end(), index), FQueue.end());
    FSlots[index].Started = true;
    lock.unlock();
    TPixels pixels = Decode(index);
    lock.lock();
    FSlots[index].Pixels = pixels;
    FChanged.notify_all();
    if (FThreads.empty()) FSlots.erase(index);
    return pixels;
  }
  FChanged.wait(lock, [&] { return FSlots[index].Pixels != nullptr; });
  return FSlots[index].Pixels;
}

void TGifFrameCache::Run() {
  for (;;) {
    int index = 0;
    {
      std::unique_lock lock(FLock);
      FChanged.wait(lock, [&] { return FStopping || !FQueue.empty(); });
      if (FStopping) return;
      index = FQueue.front();
      FQueue.pop_front();
      FSlots[index].Started = true;
    }
    TPixels pixels = Decode(index);
    {
      std::lock_guard guard(FLock);
      auto it = FSlots.find(index);
      if (it != FSlots.end()) it->second.Pixels = std::move(pixels);
    }
    FChanged.notify_all();
  }
}

}  // namespace framvex
