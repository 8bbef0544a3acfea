#include "GifTimeline.h"

#include <algorithm>
#include <cmath>

#include "framvex/gif/GifImage.h"
#include "framvex/util/Rounding.h"
#include "framvex/video/VideoTypes.h"

namespace framvex {

TGifTimeline::TGifTimeline(const std::vector<TFrameTiming>& frames, int fps, double speed) {
  FSubFrameNums.assign(frames.size(), 0);
  FEnds.assign(frames.size(), 0);
  int64_t delaySum = 0;
  int64_t previousEnd = 0;
  int firstShown = -1;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].Shown) {
      delaySum += std::clamp(frames[i].DelayCs, GIFMinimumDelay, GIFMaximumDelay);
      double end = static_cast<double>(delaySum) * GIFDelayExp * fps / 1000.0;
      if (speed != 0) end /= speed;
      const int64_t roundedEnd = static_cast<int64_t>(RoundHalfEven(end));
      FSubFrameNums[i] = static_cast<int>(std::max<int64_t>(0, roundedEnd - previousEnd));
      previousEnd = std::max(previousEnd, roundedEnd);
      if (firstShown < 0) firstShown = static_cast<int>(i);
    }
  }
  // A GIF too short for even one output frame still shows its first frame once.
  if (previousEnd == 0 && firstShown >= 0) FSubFrameNums[firstShown] = 1;
  int64_t running = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    running += FSubFrameNums[i];
    FEnds[i] = running;
  }
  FTotal = running;
}

TGifTimeline TGifTimeline::FromGif(const TGIFImage& gif, int fps, double speed) {
  std::vector<TFrameTiming> frames;
  frames.reserve(static_cast<size_t>(gif.Count()));
  for (int i = 0; i < gif.Count(); ++i) {
    const TGIFSubImage& f = gif.GetImage(i);
    frames.push_back(TFrameTiming{!f.Bounds().Empty(), f.DelayEx()});
  }
  return TGifTimeline(frames, fps, speed);
}

int TGifTimeline::FindSubImageIndex(int64_t frameNo) const {
  if (FTotal <= 0 || frameNo < 1) return 0;
  const int64_t inPass = (frameNo - 1) % FTotal + 1;
  // The first frame whose running end reaches the frame number; frames of 0 never qualify
  // because their end equals the previous one.
  const auto it = std::lower_bound(FEnds.begin(), FEnds.end(), inPass);
  return it == FEnds.end() ? 0 : static_cast<int>(it - FEnds.begin());
}

int64_t DurationFrameCount(int64_t loopDuration, int fps) {
  // Integer arithmetic: 1.5 s at 25 fps is exactly 37.5 and must give 38, not 37 or 39.
  const __int128 product = static_cast<__int128>(loopDuration) * fps;
  return static_cast<int64_t>((product + Unit_Nano - 1) / Unit_Nano);
}

int64_t GifVideoFrameCount(int64_t totalSubFrames, int64_t loopDuration, int32_t loopTimes, int fps) {
  if (loopDuration > 0) return DurationFrameCount(loopDuration, fps);
  if (loopTimes > 0) return (static_cast<int64_t>(loopTimes) + 1) * totalSubFrames;
  return totalSubFrames;
}

}  // namespace framvex
