#include "TaskLimits.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <tuple>

#include "framvex/video/EncoderLimits.h"
#include "framvex/video/VideoOutputInfo.h"

namespace framvex {

namespace {

// Up to a multiple of 4 without passing the int range: a side that large is refused anyway.
int EncodedSide(int32_t side) {
  const int64_t rounded = (static_cast<int64_t>(side) + 3) / 4 * 4;
  return static_cast<int>(std::min<int64_t>(rounded, INT_MAX / 4 * 4));
}

// Each answer opens encoders and muxers a dozen times; a run of many tasks repeats them.
std::string EncoderAndMuxerProblem(TVideoFormat format, const std::string& encoder, int width, int height, int fps) {
  using TKey = std::tuple<int, std::string, int, int, int>;
  static std::mutex lock;
  static std::map<TKey, std::string> known;
  const TKey key{format, encoder, width, height, fps};
  {
    std::lock_guard guard(lock);
    if (const auto found = known.find(key); found != known.end()) return found->second;
  }
  std::string problem = VideoEncoderProblem(encoder, width, height, fps);
  if (problem.empty()) {
    const TVideoFormatInfo& info = ALL_VFS[format % VIDEO_FORMAT_COUNT];
    problem = VideoMuxerProblem(info.Muxer, info.Name, encoder, fps);
  }
  std::lock_guard guard(lock);
  known.emplace(key, problem);
  return problem;
}

}  // namespace

std::string VideoTaskProblem(const TVideoOutputConfig& video) {
  // No encoder named: the kit takes the format's own.
  const std::string encoder = video.VideoCodec.empty() ? TVideoOutputInfo(video.VideoFormat).DefVideoEncoder() : video.VideoCodec;
  std::string problem =
      EncoderAndMuxerProblem(video.VideoFormat, encoder, EncodedSide(video.Width), EncodedSide(video.Height), video.FPS);
  if (problem.empty()) problem = VideoBitrateProblem(encoder, video.VideoBitrate);
  return problem;
}

}  // namespace framvex
