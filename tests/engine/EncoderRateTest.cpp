// The bit rate a video is asked for is what its file spends, and keyframes stay close enough
// together for seeking: a real GIF converted by the real client, read back with FFmpeg.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "EngineTestSupport.h"
#include "framvex/RunMessages.h"
#include "framvex/util/Log.h"
#include "Gif2Video.h"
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

// Converted by the engine with a log of its own: the video's bytes over its length, and the log.
struct TLoggedRun {
  double SpentBps = 0;
  int64_t Bytes = 0;
  int64_t Frames = 0;
  std::string Log;
};

TLoggedRun ConvertLogged(const std::string& gif, int bitrate, const TTempDir& dir, const std::string& name) {
  TLoggedRun run;
  framvex::TConvertFlagV task = enginetest::VideoTask(gif, dir.File(name + ".avi"));
  task.VideoConfig.VideoBitrate = bitrate;
  framvex::TConfigFlagV config;
  config.TempDir = dir.File("temp/");
  config.Log = std::make_shared<framvex::TLog>(dir.File(name + ".log"));
  const std::string error = enginetest::ConvertVideo(task, config);
  EXPECT_EQ(error, "");
  const TProbedVideo video = ProbeVideo(task.OutputPath, false);
  run.Bytes = video.VideoBytes;
  run.Frames = video.FrameCount;
  run.SpentBps = static_cast<double>(video.VideoBytes) * 8 / video.VideoDurationSeconds;
  const std::vector<uint8_t> log = ReadFileBytes(dir.File(name + ".log"));
  run.Log.assign(log.begin(), log.end());
  return run;
}

// One pass of the rate control spends a short clip's first frames before it knows them: a
// 2-second clip at 100 kbit/s came out at 155. And where the rate is out of reach, the file is
// the coarsest quantiser's (the lowest rate the encoder takes gives that) and the log says so.
TEST(EncoderRate, AShortClipKeepsTheRateAndARateOutOfReachIsSaid) {
  struct Case {
    const char* Gif;
    int64_t Frames;
    bool Reachable;
  } cases[] = {
      {"gif.js_anim-ref.gif", 50, true},     // 600x392, 4 pictures in 2 s
      {"gifffer_image.gif", 335, false},     // 595x326, 110 pictures in 13.4 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Gif);
    const std::string gif = CorpusDir().empty() ? std::string() : CorpusDir() + "/" + c.Gif;
    if (gif.empty() || !std::filesystem::exists(gif)) GTEST_SKIP() << "corpus GIF " << c.Gif << " is absent";
    TTempDir dir;
    const TLoggedRun run = ConvertLogged(gif, 100000, dir, "asked");
    ASSERT_EQ(run.Frames, c.Frames);
    const size_t notice = run.Log.find("more than the asked 100 kbit/s");
    if (c.Reachable) {
      EXPECT_LE(run.SpentBps, 110000);
      EXPECT_GE(run.SpentBps, 60000);  // not starved either
      EXPECT_EQ(notice, std::string::npos) << run.Log;
    } else {
      const TLoggedRun coarsest = ConvertLogged(gif, 1000, dir, "coarsest");
      EXPECT_GT(run.SpentBps, 110000);
      EXPECT_LE(static_cast<double>(run.Bytes), 1.10 * static_cast<double>(coarsest.Bytes));
      EXPECT_NE(notice, std::string::npos) << run.Log;
      EXPECT_NE(run.Log.find("coarsest quantiser"), std::string::npos) << run.Log;
      // The command line says it on the input's own line.
      std::string text;
      ASSERT_EQ(RunClient({"--bitrate", "100000", gif, dir.File("client.avi")}, &text), 0) << text;
      EXPECT_NE(text.find(std::string(c.Gif) + ": The video takes "), std::string::npos) << text;
      EXPECT_NE(text.find("more than the asked 100 kbit/s"), std::string::npos) << text;
      // A rate out of reach is no input cut short: the window's row must not call it one.
      EXPECT_FALSE(framvex::SaysCutShort(text)) << text;
    }
  }
}

// The rate control of one pass spends a short clip's bytes on its first frames and starves the
// last: 8 frames of 400x400 at 4 Mbit/s came out at 41 dB for the second frame and 26 for the
// last. A small clip is made at one quantiser throughout, the finest that keeps the rate.
TEST(EncoderRate, ASmallClipIsCodedAtOneQuantiserWithinItsRate) {
  constexpr const char* kShort = "gifler_toroid.gif";  // 400x400, 8 frames in 0.32 s
  const std::string gif = CorpusDir().empty() ? std::string() : CorpusDir() + "/" + kShort;
  if (gif.empty() || !std::filesystem::exists(gif)) GTEST_SKIP() << "corpus GIF " << kShort << " is absent";
  struct Case {
    int Bitrate;
    int MaxQuantiser;  // at most: the rate must be spent, not undershot at the coarsest
  } cases[] = {{4000000, 12}, {1040000, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bitrate);
    TTempDir dir;
    const TLoggedRun run = ConvertLogged(gif, c.Bitrate, dir, "short");
    ASSERT_EQ(run.Frames, 8);
    EXPECT_LE(run.SpentBps, c.Bitrate);
    EXPECT_GE(run.SpentBps, 0.8 * c.Bitrate);
    const TProbedVideo video = ProbeVideo(dir.File("short.avi"), false);
    ASSERT_EQ(video.FrameQuantisers.size(), 8u);
    const int quantiser = video.FrameQuantisers.front().first;  // twice the quantiser
    EXPECT_LE(quantiser, 2 * c.MaxQuantiser);
    for (const auto& [finest, coarsest] : video.FrameQuantisers) {
      EXPECT_EQ(finest, quantiser);
      EXPECT_EQ(coarsest, quantiser);
    }
  }
}

}  // namespace
