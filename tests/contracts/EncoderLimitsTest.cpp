#include <gtest/gtest.h>

#include "video/EncoderLimits.h"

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
    if (*c.words == 0) EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
  }
}
