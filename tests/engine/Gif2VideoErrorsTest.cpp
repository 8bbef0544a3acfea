/*
 * Runs conversions that must fail, or must cope with a damaged GIF, and checks both the error text
 * and what is left on disk. The inputs come from one small four-frame animation, whole or cut
 * short, or from filler bytes. Failing runs go through ConvertVideo, so a raised error and a
 * stored one are checked alike, and folder listings then show whether a file was added or lost.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "framvex/util/Errors.h"
#include "Gif2Video.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

namespace {

TGifLayout SmallAnimation() {
  TGifLayout design;
  design.Width = 32;
  design.Height = 24;
  design.GlobalPalette = TestPalette(8);
  for (int i = 0; i < 4; ++i) {
    TGifFrameLayout f = SolidFrame(0, 0, 32, 24, static_cast<uint8_t>(i + 1), 10);
    // The fills are colours 1 to 4, so dots of colour 5 on every seventh pixel stand out in each
    // frame.
    for (size_t p = 0; p < f.Pixels.size(); p += 7) f.Pixels[p] = 5;
    design.Frames.push_back(f);
  }
  return design;
}

}  // namespace

TEST(Gif2VideoErrors, BadInputEndsWithClearTextAndLeavesNothing) {
  TTempDir dir, temp;
  MakeGif(dir.File("good.gif"), SmallAnimation());
  const auto bytes = ReadFileBytes(dir.File("good.gif"));
  // Sixty bytes end before the first frame is complete, so no whole frame can be read, unlike the
  // cut in GifCutShortConvertsTheWholeFrames.
  testsupport::WriteFileBytes(dir.File("cut.gif"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60));
  testsupport::WriteFileBytes(dir.File("text.gif"), std::vector<uint8_t>(100, 'x'));
  testsupport::WriteFileBytes(dir.File("music.mp3"), std::vector<uint8_t>(4000, 'y'));
  testsupport::WriteFileBytes(dir.File("afile"), {'z'});
  TGifLayout empty;
  empty.Width = 8;
  empty.Height = 8;
  empty.GlobalPalette = TestPalette(4);
  // Neither frame has any area: one is 0x0, the other 5 wide but 0 high.
  empty.Frames = {SolidFrame(0, 0, 0, 0, 1), SolidFrame(0, 0, 5, 0, 1)};
  MakeGif(dir.File("empty.gif"), empty);

  struct Case {
    const char* name;
    std::string input;
    std::string output;
    std::string encoder;
    std::string music;
    const char* words;
  } cases[] = {
      {"corrupt GIF", dir.File("cut.gif"), dir.File("o1.avi"), "", "", "is not a whole GIF"},
      {"not a GIF", dir.File("text.gif"), dir.File("o2.avi"), "", "", "Cannot open GIF"},
      {"missing GIF", dir.File("none.gif"), dir.File("o3.avi"), "", "", "Cannot open GIF"},
      {"all frames empty", dir.File("empty.gif"), dir.File("o4.avi"), "", "", "no frame to show"},
      {"folder is a file", dir.File("good.gif"), dir.File("afile/o5.avi"), "", "", "Cannot create folder"},
      {"folder not writable", dir.File("good.gif"), "/proc/self/o6.avi", "", "", "Cannot write \"/proc/self/o6.avi\": "},
      {"unknown encoder", dir.File("good.gif"), dir.File("o7.avi"), "nosuchcodec", "", "nosuchcodec"},
      {"music is not audio", dir.File("good.gif"), dir.File("o8.avi"), "", dir.File("music.mp3"), "music.mp3"},
  };
  // Listed after all inputs are made, so a later difference comes from a conversion. A file left
  // by one case would also fail the cases after it.
  const std::vector<std::string> before = dir.List();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TConvertFlagV task = VideoTask(c.input, c.output);
    // Only a case that names an encoder replaces the default from VideoTask.
    if (!c.encoder.empty()) task.VideoConfig.VideoCodec = c.encoder;
    task.AudioFile = c.music;
    TConfigFlagV config;
    config.TempDir = temp.Path();
    const std::string text = ConvertVideo(task, config);
    EXPECT_NE(text.find(c.words), std::string::npos) << text;
    EXPECT_EQ(dir.List(), before);
    EXPECT_TRUE(temp.List().empty());
  }
}

TEST(Gif2VideoErrors, FailedRunKeepsTheFileThatWasThere) {
  TTempDir dir;
  MakeGif(dir.File("good.gif"), SmallAnimation());
  testsupport::WriteFileBytes(dir.File("out.avi"), {'o', 'l', 'd'});
  TConvertFlagV task = VideoTask(dir.File("good.gif"), dir.File("out.avi"));
  task.VideoConfig.VideoCodec = "nosuchcodec";
  TConfigFlagV config;
  // The temporary folder is the output folder here, so the one listing below also catches leftover
  // temporary files.
  config.TempDir = dir.Path();
  EXPECT_NE(ConvertVideo(task, config), "");
  EXPECT_EQ(ReadFileBytes(dir.File("out.avi")), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"good.gif", "out.avi"}));
}

TEST(Gif2VideoErrors, GifCutShortConvertsTheWholeFrames) {
  TTempDir dir;
  MakeGif(dir.File("good.gif"), SmallAnimation());
  const auto bytes = ReadFileBytes(dir.File("good.gif"));
  // Taking 30 bytes off the end damages only the last of the four frames; the count of 3 asserted
  // below confirms this before the conversion starts.
  testsupport::WriteFileBytes(dir.File("cut.gif"), std::vector<uint8_t>(bytes.begin(), bytes.end() - 30));
  TGIFImage gif;
  gif.LoadFromFile(dir.File("cut.gif"));
  ASSERT_EQ(gif.Count(), 3);
  TConvertFlagV task = VideoTask(dir.File("cut.gif"), dir.File("cut.avi"));
  TConfigFlagV config;
  config.TempDir = dir.Path();
  TGif2Video conv(task, config);
  conv.ConvertToVideo();
  EXPECT_EQ(conv.ErrorText(), "");
  // Each frame lasts 10 hundredths, which is 2.5 output frames at 25 fps, and halves round to the
  // even number, so three frames end at 8.
  EXPECT_EQ(ProbeVideo(dir.File("cut.avi"), false).FrameCount, 3 * 3 - 1);  // ends 2.5->2, 5, 7.5->8
}
