// framvex-convert against the encoder's limits: what the options give and what a picture is
// are refused with the rule's own words before anything is written; a value just inside each
// limit converts.
#include <gtest/gtest.h>

#include "CliProcess.h"
#include "CliRun.h"
#include "framvex/ExitStatus.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace testsupport;
using framvex::kExitFailed;
using framvex::kExitRefused;

namespace {

bool Has(const std::string& text, const std::string& words) { return text.find(words) != std::string::npos; }

// A GIF whose screen is Width x Height around one pixel: small on disk, huge when composed.
void MakeScreenGif(const std::string& fileName, int width, int height) {
  TGifLayout design;
  design.Width = width;
  design.Height = height;
  design.GlobalPalette = TestPalette(2);
  design.Frames = {SolidFrame(0, 0, 1, 1, 1)};
  MakeGif(fileName, design);
}

}  // namespace

TEST(CliLimits, OptionsBeyondTheEncoderAreRefusedBeforeAnything) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SolidAnimation(24, 16, 3, 10, 1));
  // An output that exists: a refusal neither asks about it nor touches it.
  WriteFileBytes(dir.File("v.avi"), {'m', 'i', 'n', 'e'});
  const std::string a = dir.File("a.gif"), video = dir.File("v.avi");
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* words;
  } cases[] = {
      {"size",
       {"--size", "20000x20000"},
       "The video encoder \"mpeg4\" takes frames at most 8188 pixels wide and at most 8188 pixels high; these would be "
       "20000x20000"},
      {"frame rate past AVI's", {"--fps", "1001"}, "The AVI format takes at most 1000 frames per second, not 1001"},
      {"frame rate far past AVI's", {"--fps=65535"}, "The AVI format takes at most 1000 frames per second, not 65535"},
      {"bit rate", {"--bitrate", "2000000000"}, "takes bit rates from 1000 to 1000000000 bit/s"},
      {"bit rate past 32 bits", {"--bitrate", "3000000000"}, "this would be 3000000000 bit/s"},
      {"bit rate too low", {"--bitrate", "999"}, "this would be 999 bit/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.options;
    args.push_back(a);
    args.push_back(video);
    std::string text;
    EXPECT_EQ(RunClient(args, &text), kExitRefused) << text;
    EXPECT_TRUE(Has(text, c.words)) << text;
    EXPECT_FALSE(Has(text, "Invalid argument")) << text;
    EXPECT_FALSE(Has(text, "exists")) << text;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.gif", "v.avi"})) << "something was written";
    EXPECT_EQ(ReadFileBytes(video), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  }
}

TEST(CliLimits, APictureTooLargeFailsAloneWithoutBeingDecoded) {
  TTempDir dir;
  MakeScreenGif(dir.File("huge.gif"), 16384, 16384);
  // Only the header is whole: decoding it would fail with another text.
  MakeScreenGif(dir.File("cut.gif"), 16384, 16384);
  std::vector<uint8_t> bytes = ReadFileBytes(dir.File("cut.gif"));
  bytes.resize(19);
  WriteFileBytes(dir.File("cut.gif"), bytes);
  MakeGif(dir.File("small.gif"), SolidAnimation(24, 16, 3, 10, 1));
  const std::string out = dir.File("out/");
  std::string text;
  EXPECT_EQ(RunClient({dir.File("huge.gif"), dir.File("cut.gif"), dir.File("small.gif"), out}, &text), kExitFailed) << text;
  for (const char* name : {"huge.gif", "cut.gif"})
    EXPECT_TRUE(Has(text, std::string(name) + " failed: \"" + dir.File(name) +
                              "\" claims a screen of 16384 x 16384 pixels, too large to load (at most 8192 x 8192); "
                              "the file may be damaged"))
        << text;
  EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"small.avi"}));
}

TEST(CliLimits, AValueJustInsideEachLimitConverts) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SolidAnimation(24, 16, 3, 10, 1));
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int width, height, fps;
  } cases[] = {
      {"the widest frame", {"--size", "8188x16"}, 8188, 16, 25},
      {"the highest frame rate", {"--fps", "1000"}, 24, 16, 1000},
      {"the highest bit rate", {"--bitrate", "1000000000"}, 24, 16, 25},
      {"the lowest bit rate", {"--bitrate", "1000"}, 24, 16, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string video = dir.File(std::string(c.name) + ".avi");
    std::vector<std::string> args = c.options;
    args.push_back(dir.File("a.gif"));
    args.push_back(video);
    std::string text;
    ASSERT_EQ(RunClient(args, &text), 0) << text;
    const TProbedVideo probed = ProbeVideo(video, false);
    EXPECT_EQ(probed.Video.Width, c.width);
    EXPECT_EQ(probed.Video.Height, c.height);
    EXPECT_EQ(probed.Video.FpsNum, c.fps);
    EXPECT_EQ(probed.Video.FpsDen, 1);
    // Three frames of a tenth of a second each, whatever the rate.
    EXPECT_NEAR(probed.VideoDurationSeconds, 0.3, 2.0 / c.fps);
  }
}
