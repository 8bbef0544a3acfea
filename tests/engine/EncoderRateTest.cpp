// The bit rate a video is asked for is what its file spends, and keyframes stay close enough
// together for seeking: a real GIF converted by the real client, read back with FFmpeg.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace testsupport;

namespace {

// 200x200, 44 frames of 9 hundredths: 99 frames at 25 fps, detailed enough that every rate
// below costs the encoder something to meet.
constexpr const char* kGif = "animated-gif-detector_example.gif";

struct TRateCase {
  const char* Label;
  std::vector<std::string> Options;
  double AskedBps;  // --bitrate, or the High quality rule for 200x200 at 25 fps
  double MinSeconds;
};

TEST(EncoderRate, FileSpendsTheAskedRateAndKeyframesComeEveryTenSeconds) {
  const std::string gif = CorpusDir().empty() ? std::string() : CorpusDir() + "/" + kGif;
  if (gif.empty() || !std::filesystem::exists(gif)) GTEST_SKIP() << "corpus GIF " << kGif << " is absent";
  const std::vector<TRateCase> cases = {
      {"a low asked rate", {"--bitrate", "100000"}, 100000, 3.9},
      {"the default rate of the size", {}, 260000, 3.9},
      {"a clip of 32 seconds at the default rate", {"--loop-times", "7"}, 260000, 31},
      {"a clip of 32 seconds at a low rate", {"--loop-times", "7", "--bitrate", "100000"}, 100000, 31},
  };
  TTempDir dir;
  for (const TRateCase& c : cases) {
    SCOPED_TRACE(c.Label);
    const std::string out = dir.File("out.avi");
    std::vector<std::string> args = {"--overwrite", "--encoder", "mpeg4"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    args.push_back(gif);
    args.push_back(out);
    std::string text;
    ASSERT_EQ(RunClient(args, &text), 0) << text;

    const TProbedVideo video = ProbeVideo(out, false);
    ASSERT_GE(video.VideoDurationSeconds, c.MinSeconds);
    const double spent = static_cast<double>(video.VideoBytes) * 8 / video.VideoDurationSeconds;
    EXPECT_NEAR(spent / c.AskedBps, 1.0, 0.10) << "spent " << spent << " bit/s";

    ASSERT_FALSE(video.KeyPacketIndices.empty());
    EXPECT_EQ(video.KeyPacketIndices.front(), 0);
    const double fps = static_cast<double>(video.Video.FpsNum) / video.Video.FpsDen;
    std::vector<int64_t> keys = video.KeyPacketIndices;
    keys.push_back(video.FrameCount);  // the stretch after the last keyframe counts too
    for (size_t i = 1; i < keys.size(); ++i)
      EXPECT_LE((keys[i] - keys[i - 1]) / fps, 10.0) << "keyframes at packets " << keys[i - 1] << " and " << keys[i];
  }
}

}  // namespace
