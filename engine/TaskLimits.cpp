/*
 * Tells whether the encoder and muxer accept a set of video settings: an empty string means yes,
 * anything else is the message. Both public questions resolve the encoder's name first and share
 * one remembered check of format, size and frame rate. The bit rate is asked only when that check
 * finds nothing, and its answer is not remembered here.
 */
#include "TaskLimits.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <tuple>

#include "util/Rounding.h"
#include "video/EncoderLimits.h"
#include "video/VideoOutputInfo.h"

namespace framvex {

namespace {

// Each answer opens encoders and muxers a dozen times; a run of many tasks repeats them.
std::string EncoderAndMuxerProblem(TVideoFormat format, const std::string& encoder, int64_t width, int64_t height, int fps) {
  using TKey = std::tuple<int, std::string, int64_t, int64_t, int>;
  static std::mutex lock;
  static std::map<TKey, std::string> known;
  const TKey key{format, encoder, width, height, fps};
  {
    // Held for the lookup but not while encoders are opened, so a slow question does not block
    // others. Two threads may therefore work out the same key; emplace then keeps the first
    // answer.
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

// Resolved before the key is built, so an empty codec and the format's default named outright
// share one answer.
std::string EncoderOf(const TVideoOutputConfig& video) {
  // No encoder named: the kit takes the format's own.
  return video.VideoCodec.empty() ? TVideoOutputInfo(video.VideoFormat).DefVideoEncoder() : video.VideoCodec;
}

}  // namespace

std::string VideoSettingsProblem(const TVideoOutputConfig& video, int64_t bitrate) {
  // A side every encoder takes stands for the pictures' own, asked later.
  constexpr int64_t kAnySide = 16;
  // One side alone does not count: 640 x 0 is asked as 16 x 16.
  const bool sized = video.Width > 0 && video.Height > 0;
  const std::string encoder = EncoderOf(video);
  std::string problem = EncoderAndMuxerProblem(video.VideoFormat, encoder, sized ? RoundUp4(video.Width) : kAnySide,
                                               sized ? RoundUp4(video.Height) : kAnySide, video.FPS);
  // Here 0 means no bit rate was named; VideoTaskProblem passes its bit rate on even when it is 0.
  if (problem.empty() && bitrate != 0) problem = VideoBitrateProblem(encoder, bitrate);
  return problem;
}

std::string VideoTaskProblem(const TVideoOutputConfig& video) {
  const std::string encoder = EncoderOf(video);
  std::string problem =
      EncoderAndMuxerProblem(video.VideoFormat, encoder, RoundUp4(video.Width), RoundUp4(video.Height), video.FPS);
  if (problem.empty()) problem = VideoBitrateProblem(encoder, video.VideoBitrate);
  return problem;
}

}  // namespace framvex
