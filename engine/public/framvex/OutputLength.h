#pragma once
// How long a task's video lasts, and the bound that keeps a mistyped speed or replay count
// from filling the disk.
#include <cstdint>

#include "framvex/FramvexExport.h"
#include "framvex/RunRecords.h"

namespace framvex {

class TGIFImage;

// The longest video a task makes: a day, far beyond any animation's own length.
constexpr int64_t kMaxOutputSeconds = 24 * 3600;

// Seconds the video of Gif lasts with the task's speed, replays or duration.
double GifOutputSeconds(const TGIFImage& gif, const TConvertFlagV& task);
// A still picture: its duration when set, else one frame.
double StillOutputSeconds(const TConvertFlagV& task);
// Raises, naming the input, when Seconds is beyond kMaxOutputSeconds or not a number.
void CheckOutputLength(const TConvertFlagV& task, double seconds);

}  // namespace framvex
