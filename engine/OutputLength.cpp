/*
 * Works out how long a video will last, from a GIF's frame delays or for a still picture, and
 * raises when that length is out of bounds. The length stays a double up to the check, so a huge
 * or infinite one can still be compared.
 */
#include "OutputLength.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gif/GifImage.h"
#include "util/Errors.h"
#include "video/VideoTypes.h"

namespace framvex {

double GifOutputSeconds(const TGIFImage& gif, const TConvertFlagV& task) {
  // A duration that is set wins over frame delays, speed and replays.
  if (task.LoopDuration > 0) return static_cast<double>(task.LoopDuration) / Unit_Nano;
  // In doubles: a tiny speed must give a huge number here, not an overflowed frame count.
  double centiseconds = 0;
  for (int i = 0; i < gif.Count(); ++i) {
    const TGIFSubImage& frame = gif.GetImage(i);
    if (!frame.Bounds().Empty()) centiseconds += std::clamp(frame.DelayEx(), GIFMinimumDelay, GIFMaximumDelay);
  }
  double seconds = centiseconds * GIFDelayExp / 1000.0;
  if (task.Speed != 0) seconds /= task.Speed;
  // LoopTimes counts the replays after the first play: 4 s of delays at Speed 2 with LoopTimes 2
  // last 4 / 2 * 3 = 6 s.
  if (task.LoopTimes > 0) seconds *= static_cast<double>(task.LoopTimes) + 1;
  return seconds;
}

double StillOutputSeconds(const TConvertFlagV& task) {
  if (task.LoopDuration > 0) return static_cast<double>(task.LoopDuration) / Unit_Nano;
  // One frame's time, 0.04 s at 25 FPS; without a frame rate the 0 passes CheckOutputLength.
  return task.VideoConfig.FPS > 0 ? 1.0 / task.VideoConfig.FPS : 0;
}

void CheckOutputLength(const TConvertFlagV& task, double seconds) {
  if (std::isfinite(seconds) && seconds >= 0 && seconds <= static_cast<double>(kMaxOutputSeconds)) return;
  // Rounded up, so 36001 s reads as 11 hours and not as 10.
  char hours[48] = {};
  // Whole hours, as a person writes them ("861100 hours"); a number past 10^15 tells nothing more.
  if (std::isfinite(seconds) && seconds / 3600 < 1e15) std::snprintf(hours, sizeof hours, "%.0f hours", std::ceil(seconds / 3600));
  else std::snprintf(hours, sizeof hours, "without end");
  RaiseError("The video of \"" + task.InputFile + "\" would last " + hours + "; the longest video made is " +
             std::to_string(kMaxOutputSeconds / 3600) + " hours. A higher speed, fewer replays or a shorter duration make it shorter");
}

}  // namespace framvex
