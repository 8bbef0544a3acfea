#pragma once
// How many output frames each GIF frame lasts at a frame rate and speed.
#include <cstdint>
#include <vector>

namespace framvex {

class TGIFImage;

struct TFrameTiming {
  bool Shown = true;  // false for frames of zero width or height
  int DelayCs = 0;    // as the decoder reports it
};

class TGifTimeline {
public:
  TGifTimeline() = default;
  // Rounds the running end time, not each frame on its own, so the video lasts as long as the
  // GIF plays: frame i ends at round(sum of delays up to i x FPS / 100 / Speed).
  TGifTimeline(const std::vector<TFrameTiming>& frames, int fps, double speed);
  static TGifTimeline FromGif(const TGIFImage& gif, int fps, double speed);

  const std::vector<int>& SubFrameNums() const { return FSubFrameNums; }
  int64_t TotalSubFrames() const { return FTotal; }
  // GIF frame shown in output frame FrameNo (from 1); the animation repeats.
  int FindSubImageIndex(int64_t frameNo) const;

private:
  std::vector<int> FSubFrameNums;
  std::vector<int64_t> FEnds;  // running sum of FSubFrameNums
  int64_t FTotal = 0;
};

// Output frames of a video: the duration when set, else the replays, else one pass.
int64_t GifVideoFrameCount(int64_t totalSubFrames, int64_t loopDuration, int32_t loopTimes, int fps);
// Output frames of an output duration: rounded up.
int64_t DurationFrameCount(int64_t loopDuration, int fps);

}  // namespace framvex
