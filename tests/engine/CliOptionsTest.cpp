#include <gtest/gtest.h>

#include <filesystem>

#include "CliOptions.h"
#include "TestSupport.h"
#include "util/Errors.h"

using namespace framvex;
using namespace framvex::cli;
using namespace testsupport;

namespace {
std::vector<std::string> Args(std::initializer_list<std::string> list) { return list; }

TGifLayout SmallGif(int w, int h) {
  TGifLayout design;
  design.Width = w;
  design.Height = h;
  design.GlobalPalette = TestPalette(4);
  design.Frames = {SolidFrame(0, 0, w, h, 1)};
  return design;
}
}  // namespace

TEST(CliOptions, FormsBecomeTheTasksTheProgramWouldBuild) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SmallGif(101, 50));
  MakeGif(dir.File("b.gif"), SmallGif(32, 32));
  const std::string a = dir.File("a.gif"), b = dir.File("b.gif");

  struct Case {
    const char* name;
    std::vector<std::string> args;
    TConvertMode mode;
    std::vector<std::string> outputs;
    std::string prefix;
    TGPImageType format;
    int quality;
  } cases[] = {
      {"one video", Args({a, dir.File("out.avi")}), cmVideo, {dir.File("out.avi")}, "", gitPNG, 90},
      {"upper-case extension", Args({a, dir.File("OUT.AVI")}), cmVideo, {dir.File("OUT.AVI")}, "", gitPNG, 90},
      {"videos into a folder", Args({a, b, dir.File("v/")}), cmVideo, {dir.File("v/a.avi"), dir.File("v/b.avi")}, "", gitPNG, 90},
      {"png series", Args({a, dir.File("s"), "png"}), cmImageSerial, {dir.File("s/")}, "a_", gitPNG, 90},
      {"jpeg series with quality", Args({a, b, dir.File("s/"), "JPEG", "75"}), cmImageSerial, {dir.File("s/"), dir.File("s/")}, "a_", gitJPEG, 75},
      {"bitmap word", Args({a, dir.File("s/"), "bitmap"}), cmImageSerial, {dir.File("s/")}, "a_", gitBMP, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TCliOptions options = ParseCommandLine(c.args);
    EXPECT_EQ(options.Mode, c.mode);
    ASSERT_EQ(options.Tasks.size(), c.outputs.size());
    for (size_t i = 0; i < c.outputs.size(); ++i) EXPECT_EQ(options.Tasks[i].Flag.OutputPath, c.outputs[i]);
    const TConvertFlagV& t = options.Tasks[0].Flag;
    EXPECT_EQ(t.InputFile, a);
    EXPECT_EQ(t.VideoConfig.VideoFormat, vfAVI);
    EXPECT_EQ(t.VideoConfig.FPS, 25);
    EXPECT_EQ(t.VideoConfig.VideoCodec, "mpeg4");
    EXPECT_TRUE(t.KeepOriginalSize);
    if (c.mode == cmImageSerial) {
      EXPECT_EQ(t.ImagePrefix, c.prefix);
      EXPECT_EQ(t.ImageFormat, c.format);
      EXPECT_EQ(t.ImageQuality, c.quality);
    } else {
      EXPECT_TRUE(t.ImagePrefix.empty());
      EXPECT_GT(t.VideoConfig.VideoBitrate, 0);  // High quality for the picture's own size
    }
  }
}

TEST(CliOptions, OptionsSetTheTaskFields) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SmallGif(20, 20));
  testsupport::WriteFileBytes(dir.File("m.mp3"), {1});
  const TCliOptions o = ParseCommandLine(Args({"--fps", "10", "--encoder", "libx264", "--bitrate", "500000", "--size",
                                               "320x240", "--speed", "1.5", "--duration", "00:00:02.500", "--music",
                                               dir.File("m.mp3"), "--no-loop-audio", "--background", "FF8000",
                                               "--overwrite", dir.File("a.gif"), dir.File("o.avi")}));
  ASSERT_EQ(o.Tasks.size(), 1u);
  const TConvertFlagV& t = o.Tasks[0].Flag;
  EXPECT_EQ(t.VideoConfig.FPS, 10);
  EXPECT_EQ(t.VideoConfig.VideoCodec, "libx264");
  EXPECT_EQ(t.VideoConfig.VideoBitrate, 500000);
  EXPECT_FALSE(t.KeepOriginalSize);
  EXPECT_EQ(t.VideoConfig.Width, 320);
  EXPECT_EQ(t.VideoConfig.Height, 240);
  EXPECT_DOUBLE_EQ(t.Speed, 1.5);
  EXPECT_EQ(t.LoopDuration, 2 * Unit_Nano + Unit_Nano / 2);
  EXPECT_EQ(t.LoopTimes, 0);
  EXPECT_EQ(t.AudioFile, dir.File("m.mp3"));
  EXPECT_FALSE(t.LoopAudio);
  EXPECT_FALSE(t.AutoBackColor);
  EXPECT_EQ(t.BackColor, RGBColor(0xFF, 0x80, 0x00));
  EXPECT_TRUE(o.Overwrite);
  EXPECT_EQ(ParseCommandLine(Args({"--loop-times", "3", dir.File("a.gif"), dir.File("o.avi")})).Tasks[0].Flag.LoopTimes, 3);
}

TEST(CliOptions, BadCommandLinesSayWhatIsWrong) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SmallGif(20, 20));
  const std::string a = dir.File("a.gif");
  struct Case { const char* name; std::vector<std::string> args; const char* words; } cases[] = {
      {"no output", Args({a}), "at least one input"},
      {"not an AVI", Args({a, dir.File("o.mp4")}), "AVI"},
      {"unknown option", Args({"--colour", a, dir.File("o.avi")}), "Unknown option --colour"},
      {"bad number", Args({"--fps", "fast", a, dir.File("o.avi")}), "--fps"},
      {"bad size", Args({"--size", "320", a, dir.File("o.avi")}), "WxH"},
      {"bad colour", Args({"--background", "red", a, dir.File("o.avi")}), "RRGGBB"},
      {"bad duration", Args({"--duration", "soon", a, dir.File("o.avi")}), ""},
      {"value missing", Args({a, dir.File("o.avi"), "--fps"}), "needs a value"},
      {"a title that names a folder", Args({a, dir.File("..avi")}), "names a folder"},
      {"no title before .avi", Args({a, dir.File(".avi")}), "title is empty"},
  };
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.args);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const EFramvexError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(CliOptions, InputsThatCannotBeReadFailAloneInTheirTurn) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SmallGif(20, 20));
  testsupport::WriteFileBytes(dir.File("text.gif"), {'h', 'i'});
  testsupport::WriteFileBytes(dir.File("text.png"), {'h', 'i'});
  std::filesystem::create_directory(dir.File("folder"));
  struct Case { std::string input; const char* words; } cases[] = {
      {dir.File("none.gif"), "none.gif\" not found"},
      {dir.File("folder"), "is a folder, not a picture"},
      {dir.File("text.gif"), "text.gif\" is not a GIF: its content is none of GIF, BMP, JPEG or PNG"},
      {dir.File("text.png"), "text.png\" is not a picture"},
      {dir.File("a.gif"), ""},
  };
  std::vector<std::string> args;
  for (const Case& c : cases) args.push_back(c.input);
  args.push_back(dir.File("out/"));
  const TCliOptions options = ParseCommandLine(args);
  ASSERT_EQ(options.Tasks.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].input);
    EXPECT_EQ(options.Tasks[i].Input, cases[i].input);
    if (*cases[i].words == 0) EXPECT_EQ(options.Tasks[i].Problem, "");
    else EXPECT_NE(options.Tasks[i].Problem.find(cases[i].words), std::string::npos) << options.Tasks[i].Problem;
  }
}
