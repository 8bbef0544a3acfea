/*
 * Holds the task made from an input file and a set of defaults to the values expected of it. Small
 * GIFs are written to a temporary folder, DefaultTaskFlag turns them into tasks, and the results
 * are compared with what TVideoOutputInfo reports for the same format. A second test covers
 * ReadInputFacts and the refusal of a file that is no picture.
 */
#include <gtest/gtest.h>

#include "TaskDefaults.h"
#include "TestSupport.h"
#include "util/Errors.h"
#include "video/VideoOutputInfo.h"

using namespace framvex;
using namespace testsupport;

namespace {
TGifLayout TwoFrames(int w, int h) {
  TGifLayout design;
  design.Width = w;
  design.Height = h;
  design.GlobalPalette = TestPalette(4);
  design.Frames = {SolidFrame(0, 0, w, h, 1), SolidFrame(0, 0, w, h, 2)};
  return design;
}
}  // namespace

TEST(TaskDefaults, BitRateFollowsTheSizeTheEncoderGets) {
  TTempDir dir;
  // Neither side is a multiple of four: 101 goes up to 104 and 50 to 52, so a bit rate worked out
  // from the unrounded size can be told apart.
  MakeGif(dir.File("a.gif"), TwoFrames(101, 50));
  const std::string gif = dir.File("a.gif");
  const TVideoOutputInfo avi(vfAVI);
  struct Case {
    const char* name;
    // Listed in the order format, quality, frame rate, width, height, bit rate. Zeros and left-out
    // values ask for the automatic choice, such as 25 fps for AVI.
    TTaskDefaults defaults;
    bool keepSize;
    int width, height, fps, bitrate;
  } cases[] = {
      {"own size, rounded up to 104x52", {}, true, 101, 50, 25, avi.VBitrate(104, 52, 25, vqHigh)},
      {"low quality at 10 fps", {vfAVI, vqLow, 10}, true, 101, 50, 10, avi.VBitrate(104, 52, 10, vqLow)},
      {"a size of its own", {vfAVI, vqMiddle, 0, 320, 240}, false, 320, 240, 25, avi.VBitrate(320, 240, 25, vqMiddle)},
      {"custom bit rate", {vfAVI, vqCustom, 0, 0, 0, 777000}, true, 101, 50, 25, 777000},
      {"MPEG-2 TS forces 30 fps", {vfMPEG2TS, vqHigh, 12}, true, 101, 50, 30,
       TVideoOutputInfo(vfMPEG2TS).VBitrate(104, 52, 30, vqHigh)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TConvertFlagV t = DefaultTaskFlag(gif, c.defaults);
    const TVideoOutputInfo info(c.defaults.Format);
    EXPECT_EQ(t.InputFile, gif);
    EXPECT_TRUE(t.OutputPath.empty());
    EXPECT_EQ(t.KeepOriginalSize, c.keepSize);
    // The task keeps the picture's own 101x50; the rounded size shows in the bit rate alone.
    EXPECT_EQ(t.VideoConfig.Width, c.width);
    EXPECT_EQ(t.VideoConfig.Height, c.height);
    EXPECT_EQ(t.VideoConfig.FPS, c.fps);
    EXPECT_EQ(t.VideoConfig.VideoBitrate, c.bitrate);
    EXPECT_EQ(t.VideoConfig.VideoFormat, c.defaults.Format);
    EXPECT_EQ(t.VideoConfig.VideoCodec, info.DefVideoEncoder());
    EXPECT_EQ(t.VideoConfig.AudioCodec, info.DefAudioEncoder());
    EXPECT_EQ(t.VideoConfig.AudioSampleRate, info.DefAudioSampleRate());
    EXPECT_TRUE(t.AutoBackColor);
    EXPECT_TRUE(t.LoopAudio);
  }
}

TEST(TaskDefaults, FactsOfTheInputAndRefusals) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), TwoFrames(30, 20));
  const TInputFacts facts = ReadInputFacts(dir.File("a.gif"));
  EXPECT_EQ(facts.Kind, ikGIF);
  EXPECT_EQ(facts.Width, 30);
  EXPECT_EQ(facts.Height, 20);
  EXPECT_EQ(facts.FrameCount, 2);
  // The full read and the size-only read make the same task.
  const TConvertFlagV full = DefaultTaskFlag(dir.File("a.gif"), facts, {});
  // This overload is given no facts and has to find the size itself.
  const TConvertFlagV quick = DefaultTaskFlag(dir.File("a.gif"), {});
  EXPECT_EQ(full.VideoConfig.Width, quick.VideoConfig.Width);
  EXPECT_EQ(full.VideoConfig.VideoBitrate, quick.VideoConfig.VideoBitrate);

  // The extension says GIF but the content is forty letters, so acceptance by name alone would
  // show here.
  testsupport::WriteFileBytes(dir.File("notes.gif"), std::vector<uint8_t>(40, 'n'));
  // The unary plus turns both lambdas into plain function pointers of one type, which the braced
  // list needs to be iterated.
  for (const auto& read : {+[](const std::string& f) { ReadInputFacts(f); },
                           +[](const std::string& f) { DefaultTaskFlag(f, {}); }}) {
    try {
      read(dir.File("notes.gif"));
      ADD_FAILURE() << "accepted a text file";
    } catch (const EFramvexError& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid file type:\n" + dir.File("notes.gif"));
    }
  }
}
