/*
 * Checks the three functions that tell a user why a video setting can't be used: one for encoder,
 * picture size and frame rate, one for the container's frame rate, one for the bit rate. Each
 * returns a problem text, empty when the setting is accepted. The tests run tables of cases
 * through them and look for the telling part of the message, so the wording around it may change
 * freely.
 */
#include <gtest/gtest.h>

#include "framvex/video/EncoderLimits.h"

using namespace framvex;

TEST(EncoderLimits, TheEncoderSaysWhatItTakes) {
  struct Case {
    const char* name;
    const char* encoder;
    int width, height, fps;
    const char* words;  // "" = taken
  } cases[] = {
      {"a usual video", "mpeg4", 640, 480, 25, ""},
      {"the largest MPEG-4 side", "mpeg4", 8188, 16, 25, ""},
      {"too wide for MPEG-4", "mpeg4", 8192, 480, 25, "at most 8188 pixels wide; these would be 8192x480"},
      {"too high for MPEG-4", "mpeg4", 64, 12000, 25, "at most 8188 pixels high"},
      {"both sides", "mpeg4", 9000, 9000, 25, "at most 8188 pixels wide and at most 8188 pixels high"},
      {"MPEG-4 time base", "mpeg4", 64, 64, 65536, "at most 65535 frames per second, not 65536"},
      {"a codec name", "h264", 64, 64, 25, ""},
      {"no such encoder", "nosuchcodec", 64, 64, 25, "There is no video encoder \"nosuchcodec\""},
      {"an audio encoder", "pcm_s16le", 64, 64, 25, "There is no video encoder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = VideoEncoderProblem(c.encoder, c.width, c.height, c.fps);
    // An empty search text is found in every string, so accepted cases need this exact comparison;
    // find would let any refusal pass.
    if (*c.words == 0) EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
  }
}

TEST(EncoderLimits, TheMuxerSaysWhichFrameRatesItKeeps) {
  struct Case {
    const char* name;
    const char* muxer;
    // The name the message shows, apart from the muxer's own: "nosuchmuxer" is reported as "The
    // Nosuch format".
    const char* format;
    const char* encoder;
    int fps;
    const char* words;  // "" = kept
  } cases[] = {
      {"AVI's finest time base", "avi", "AVI", "mpeg4", 1000, ""},
      {"AVI replaces a finer one", "avi", "AVI", "mpeg4", 1001, "The AVI format takes at most 1000 frames per second, not 1001"},
      {"as high as MPEG-4 goes", "avi", "AVI", "mpeg4", 65535, "at most 1000 frames per second, not 65535"},
      {"another encoder in AVI", "avi", "AVI", "msmpeg4v2", 1200, "at most 1000 frames per second"},
      {"a usual rate", "avi", "AVI", "mpeg4", 25, ""},
      {"Matroska counts milliseconds", "matroska", "MKV", "mpeg4", 1001, "The MKV format takes at most 1000 frames per second"},
      {"no such muxer", "nosuchmuxer", "Nosuch", "mpeg4", 25, "The Nosuch format is not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = VideoMuxerProblem(c.muxer, c.format, c.encoder, c.fps);
    if (*c.words == 0) EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
  }
}

TEST(EncoderLimits, BitRatesFromOneKilobitToOneGigabit) {
  const std::string range = "takes bit rates from 1000 to 1000000000 bit/s (1 to 1000000 kbps)";
  struct Case {
    // 64 bits wide because 3000000000 doesn't fit in 32; cut down it would turn into -1294967296.
    int64_t bitrate;
    bool taken;
  } cases[] = {
      {0, true},  // the encoder's own default
      {999, false},        {1000, true},        {2000000, true},       {1000000000, true},
      {1000000001, false}, {2147483647, false}, {3000000000, false},   {-5000, false},
  };
  // Zero is accepted although it lies below the range, while 999 and 1000000001 miss its ends by
  // one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitrate);
    const std::string problem = VideoBitrateProblem("mpeg4", c.bitrate);
    if (c.taken) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find("\"mpeg4\" " + range), std::string::npos) << problem;
      // The refused number must come back unchanged, which also shows up a value narrowed on the
      // way.
      EXPECT_NE(problem.find("this would be " + std::to_string(c.bitrate) + " bit/s"), std::string::npos) << problem;
    }
  }
}
