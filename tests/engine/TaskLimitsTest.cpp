// The one rule every client asks before a run: what the encoder and the AVI muxer take.
#include <gtest/gtest.h>

#include <climits>

#include "TaskDefaults.h"
#include "TaskLimits.h"
#include "video/EncoderLimits.h"

using namespace framvex;

namespace {

// A bit rate of 0 leaves the rate to the program, and an empty encoder name stands for the
// format's own encoder. The format is fixed to AVI, so its frame rate limit applies in every case
// built here.
TVideoOutputConfig Video(int width, int height, int fps, int bitrate = 0, const char* encoder = "mpeg4") {
  TVideoOutputConfig video;
  video.VideoFormat = vfAVI;
  video.VideoCodec = encoder;
  video.Width = width;
  video.Height = height;
  video.FPS = fps;
  video.VideoBitrate = bitrate;
  return video;
}

}  // namespace

TEST(TaskLimits, EachLimitIsRefusedWithItsPlainMessage) {
  // The sizes sit on both sides of the limit after rounding up to a multiple of four: 8185 becomes
  // 8188 and is taken, 8189 becomes 8192 and is refused. The message names the rounded size, since
  // that is what the encoder would get.
  struct Case {
    const char* name;
    TVideoOutputConfig video;
    const char* words;  // "" = taken
  } cases[] = {
      {"a usual video", Video(320, 240, 25, 2000000), ""},
      {"the widest frame", Video(8188, 16, 25), ""},
      {"stretched past the widest", Video(8185, 16, 25), ""},
      {"one pixel too wide, as encoded", Video(8189, 16, 25), "at most 8188 pixels wide; these would be 8192x16"},
      {"far too large",
       Video(20000, 20000, 25),
       "The video encoder \"mpeg4\" takes frames at most 8188 pixels wide and at most 8188 pixels high; these would be "
       "20000x20000"},
      {"sides at the end of the int range", Video(INT_MAX, INT_MAX, 25), "at most 8188 pixels wide and at most 8188"},
      // Rounded up past the int range, never down.
      {"a side just below the end of the int range", Video(2147483646, 16, 25), "these would be 2147483648x16"},
      {"no size", Video(0, 240, 25), "above 0"},
      {"AVI's highest frame rate", Video(64, 48, 1000), ""},
      {"past AVI's frame rates", Video(64, 48, 1001), "The AVI format takes at most 1000 frames per second, not 1001"},
      {"past MPEG-4's frame rates", Video(64, 48, 65536), "\"mpeg4\" takes at most 65535 frames per second, not 65536"},
      {"the highest bit rate", Video(64, 48, 25, 1000000000), ""},
      {"past the highest bit rate", Video(64, 48, 25, 1000001000), "takes bit rates from 1000 to 1000000000 bit/s"},
      {"a negative bit rate", Video(64, 48, 25, -5000), "this would be -5000 bit/s"},
      {"no encoder named: the format's own", Video(9000, 16, 25, 0, ""), "\"mpeg4\" takes frames at most 8188 pixels wide"},
      {"another encoder", Video(64, 48, 1001, 0, "libx264"), "The AVI format takes at most 1000 frames per second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = VideoTaskProblem(c.video);
    // An empty expectation has to be matched exactly, because searching for an empty string
    // succeeds in any message and would let a refusal pass.
    if (*c.words == 0) EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
    // Asked again, from memory, the same.
    EXPECT_EQ(VideoTaskProblem(c.video), problem);
  }
}

// Ties two rules together: a rate picked by DefaultBitrate must be accepted by VideoTaskProblem,
// or a user who left the rate automatic would be refused for a number they did not choose.
TEST(TaskLimits, TheAutomaticRateOfATakenSizeAndRateIsTaken) {
  // The extremes of size and frame rate: the largest frame at the highest and at an ordinary rate,
  // a wide and flat one, and the smallest at 1 fps.
  const struct {
    int width, height, fps;
  } corners[] = {{8188, 8188, 1000}, {8188, 8188, 60}, {8188, 16, 1000}, {16, 16, 1}};
  for (const auto& c : corners) {
    for (const TVQuality quality : {vqLow, vqMiddle, vqHigh}) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.fps) +
                   ", quality " + std::to_string(quality));
      const int bitrate = DefaultBitrate(vfAVI, c.width, c.height, c.fps, quality);
      // Checked apart from the message below, so that a failure shows by how much the rate is
      // over.
      EXPECT_LE(bitrate, kMaxVideoBitrateBps);
      EXPECT_EQ(VideoTaskProblem(Video(c.width, c.height, c.fps, bitrate)), "");
    }
  }
}

// Settings chosen before any picture is known: no size stands for the pictures' own.
TEST(TaskLimits, SettingsWithoutAPictureAreAskedAsTheyAre) {
  struct Case {
    const char* name;
    TVideoOutputConfig video;
    // Handed over beside the config, in 64 bits: 5000000000 does not fit the config's int field
    // and has to reach the check unclipped.
    int64_t bitrate;
    const char* words;  // "" = taken
  } cases[] = {
      {"the format's own", Video(0, 0, 25), 0, ""},
      {"a frame rate only", Video(0, 0, 1001), 0, "The AVI format takes at most 1000 frames per second, not 1001"},
      {"a size named", Video(9000, 16, 25), 0, "at most 8188 pixels wide; these would be 9000x16"},
      {"half a size is none", Video(9000, 0, 25), 0, ""},
      {"a rate past 32 bits", Video(0, 0, 25), 5000000000LL, "takes bit rates from 1000 to 1000000000 bit/s"},
      {"a rate in range", Video(0, 0, 25), 800000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Unlike VideoTaskProblem, which refuses a width of 0, this check takes 0 in either side as no
    // size named. So 9000x0 passes although 9000 is too wide, while 9000x16 is refused.
    const std::string problem = VideoSettingsProblem(c.video, c.bitrate);
    if (*c.words == 0) EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
  }
}
