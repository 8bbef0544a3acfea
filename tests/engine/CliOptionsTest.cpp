/*
 * Feeds word lists to ParseCommandLine and checks what comes back; nothing is converted here. A
 * good line yields a TCliOptions with run-wide settings beside a list of tasks, one per input and
 * in the inputs' order. Failure takes two routes: a line that is wrong as a whole throws
 * EFramvexError, while an input that cannot be read keeps its slot and carries the reason in its
 * task's Problem. Parsing looks at the files on disk, so each test first fills a temporary folder
 * of its own with the inputs its rows name.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliOptions.h"
#include "TestSupport.h"
#include "util/Errors.h"

using namespace framvex;
using namespace framvex::cli;
using namespace testsupport;

namespace {
// The words are copied into the vector on return, so a case row keeps them after the braces that
// listed them are gone.
std::vector<std::string> Args(std::initializer_list<std::string> list) { return list; }

// One frame that fills the whole screen is enough, since these tests read the parsed tasks and
// never the frames.
TGifLayout SmallGif(int w, int h) {
  TGifLayout design;
  design.Width = w;
  design.Height = h;
  design.GlobalPalette = TestPalette(4);
  design.Frames = {SolidFrame(0, 0, w, h, 1)};
  return design;
}
}  // namespace

// The last words decide the mode: a path ending in .avi, in either case, or a bare folder gives
// videos, while a format word after the folder gives an image series. Two inputs into "v/" become
// v/a.avi and v/b.avi, but a series gets the folder itself as OutputPath for every input and tells
// its pictures apart by ImagePrefix.
TEST(CliOptions, FormsBecomeTheTasksTheProgramWouldBuild) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SmallGif(101, 50));
  MakeGif(dir.File("b.gif"), SmallGif(32, 32));
  const std::string a = dir.File("a.gif"), b = dir.File("b.gif");

  // The format and quality columns are compared only in image rows; in the video rows gitPNG and
  // 90 merely fill the place.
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
      {"bmp word", Args({a, dir.File("s/"), "BMP"}), cmImageSerial, {dir.File("s/")}, "a_", gitBMP, 90},
      // The quality rule of both programs: 0, or a word that is no number, gives 90.
      {"jpg quality 0", Args({a, dir.File("s/"), "jpg", "0"}), cmImageSerial, {dir.File("s/")}, "a_", gitJPEG, 90},
      {"jpeg quality that is no number", Args({a, dir.File("s/"), "jpeg", "x"}), cmImageSerial, {dir.File("s/")}, "a_", gitJPEG, 90},
      {"jpeg quality 1", Args({a, dir.File("s/"), "jpeg", "1"}), cmImageSerial, {dir.File("s/")}, "a_", gitJPEG, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TCliOptions options = ParseCommandLine(c.args);
    EXPECT_EQ(options.Mode, c.mode);
    // Stops the test on a wrong count, because the lines below index Tasks by the positions in
    // outputs.
    ASSERT_EQ(options.Tasks.size(), c.outputs.size());
    for (size_t i = 0; i < c.outputs.size(); ++i) EXPECT_EQ(options.Tasks[i].Flag.OutputPath, c.outputs[i]);
    // Only the first task is examined in detail. Every row names a.gif first, which is why the
    // expected prefix is "a_" even where b.gif follows.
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
  // The parser opens the music file itself and refuses one that is missing or has no audio stream,
  // so the line below needs a real WAV.
  testsupport::MakeWav(dir.File("m.wav"), 0.2);
  const TCliOptions o = ParseCommandLine(Args({"--fps", "10", "--encoder", "libx264", "--bitrate", "500000", "--size",
                                               "320x240", "--speed", "1.5", "--duration", "00:00:02.500", "--music",
                                               dir.File("m.wav"), "--no-loop-audio", "--background", "FF8000",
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
  // "00:00:02.500" is two and a half seconds, counted in units of which Unit_Nano make one second.
  EXPECT_EQ(t.LoopDuration, 2 * Unit_Nano + Unit_Nano / 2);
  // A task is bounded by a duration or by a number of replays, not both: with a duration given,
  // the count stays 0.
  EXPECT_EQ(t.LoopTimes, 0);
  EXPECT_EQ(t.AudioFile, dir.File("m.wav"));
  EXPECT_FALSE(t.LoopAudio);
  EXPECT_FALSE(t.AutoBackColor);
  // The six hex digits are read in pairs as red, green and blue: FF, 80, 00.
  EXPECT_EQ(t.BackColor, RGBColor(0xFF, 0x80, 0x00));
  EXPECT_TRUE(o.Overwrite);
  EXPECT_EQ(ParseCommandLine(Args({"--loop-times", "3", dir.File("a.gif"), dir.File("o.avi")})).Tasks[0].Flag.LoopTimes, 3);
  EXPECT_EQ(ParseCommandLine(Args({"--jobs=3", dir.File("a.gif"), dir.File("o.avi")})).Jobs, 3u);
  // The suffix multiplies by a thousand or a million, and k works in either case: "1500K" is 1500
  // * 1000 = 1500000. The first pair is spelled out because the list's element type is deduced
  // from it.
  for (const auto& [given, rate] : {std::pair{"800k", 800000}, {"2M", 2000000}, {"1500K", 1500000}}) {
    SCOPED_TRACE(given);
    EXPECT_EQ(ParseCommandLine(Args({"--bitrate", given, dir.File("a.gif"), dir.File("o.avi")})).Tasks[0].Flag.VideoConfig.VideoBitrate,
              rate);
  }
  // Zero can stand for "not given" because --jobs itself accepts only 1 to 256.
  EXPECT_EQ(o.Jobs, 0u) << "the machine decides when the line does not";
}

TEST(CliOptions, BadCommandLinesSayWhatIsWrong) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SmallGif(20, 20));
  const std::string a = dir.File("a.gif");
  // The words need only occur somewhere in the message. The empty string is found in any text, so
  // the "bad duration" row checks just that the line is refused. In the last row the quality is a
  // number, though too large for 32 bits, so it is refused as out of range instead of falling back
  // to 90 as a word like "x" does.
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
      {"a format misspelt after the folder", Args({a, dir.File("fr/"), "gif"}), "\"gif\" after the output folder"},
      {"an empty encoder", Args({"--encoder", "", a, dir.File("o.avi")}), "Option --encoder needs a value"},
      {"an encoder AVI videos do not take", Args({"--encoder", "huffyuv", a, dir.File("o.avi")}), "they take: mpeg4"},
      {"a bit rate with a unit it does not know", Args({"--bitrate", "2G", a, dir.File("o.avi")}), "800k, 2M"},
      {"music without sound", Args({"--music", a, a, dir.File("o.avi")}), "has no audio stream"},
      {"quality beyond 100", Args({a, dir.File("s/"), "jpeg", "99999999999"}), "0 to 100"},
  };
  for (const auto& c : cases) {
    // A row that is accepted records a failure and the loop goes on, so one run reports every row
    // that misbehaves. Only EFramvexError counts as a refusal; another exception type leaves the
    // test.
    try {
      ParseCommandLine(c.args);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const EFramvexError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// These inputs must not throw: one bad file would then keep the good ones on the same line from
// being converted. The good a.gif comes last, to show that the problems before it do not spread.
TEST(CliOptions, InputsThatCannotBeReadFailAloneInTheirTurn) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SmallGif(20, 20));
  // The same two bytes are stored under two names, because the message depends on the extension: a
  // .gif is told which contents would do, a .png only that it is not a picture.
  testsupport::WriteFileBytes(dir.File("text.gif"), {'h', 'i'});
  testsupport::WriteFileBytes(dir.File("text.png"), {'h', 'i'});
  std::filesystem::create_directory(dir.File("folder"));
  struct Case { std::string input; const char* words; } cases[] = {
      {dir.File("none.gif"), "No such input file: \""},
      {dir.File("folder"), "is a folder, not a picture"},
      {dir.File("text.gif"), "text.gif\" is not a GIF: its content is none of GIF, BMP, JPEG or PNG"},
      {dir.File("text.png"), "text.png\" is not a picture"},
      {dir.File("a.gif"), ""},
  };
  std::vector<std::string> args;
  for (const Case& c : cases) args.push_back(c.input);
  args.push_back(dir.File("out/"));
  const TCliOptions options = ParseCommandLine(args);
  // Failing inputs still count as tasks, which lets index i pair a row with its task below.
  ASSERT_EQ(options.Tasks.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].input);
    EXPECT_EQ(options.Tasks[i].Input, cases[i].input);
    // Searching for an empty string always succeeds, so the good input needs a comparison of its
    // own.
    if (*cases[i].words == 0) EXPECT_EQ(options.Tasks[i].Problem, "");
    else EXPECT_NE(options.Tasks[i].Problem.find(cases[i].words), std::string::npos) << options.Tasks[i].Problem;
  }
}

TEST(CliOptions, EverySpellingOfAnOptionMeansTheSame) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SmallGif(20, 20));
  const std::string a = dir.File("a.gif"), out = dir.File("o.avi");
  const int64_t twoSeconds = 2 * Unit_Nano;
  // The numbers are the values expected after parsing, with 25 as the rate when --fps is absent.
  // --loop-times and --duration cancel each other, so the later one wins: replays and then a
  // duration leave 0 and two seconds, the reverse order leaves 3 and 0.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int fps;
    int loopTimes;
    int64_t loopDuration;
    bool quiet;
  } cases[] = {
      {"value after a space", Args({"--fps", "10", a, out}), 10, 0, 0, false},
      {"value after =", Args({"--fps=10", a, out}), 10, 0, 0, false},
      {"options after the files", Args({a, out, "--fps", "10", "-q"}), 10, 0, 0, true},
      {"the last use wins", Args({"--fps", "5", "--fps=12", a, out}), 12, 0, 0, false},
      {"replays, then a duration", Args({"--loop-times", "3", "--duration", "00:00:02.000", a, out}), 25, 0, twoSeconds, false},
      {"a duration, then replays", Args({"--duration=00:00:02.000", "--loop-times", "3", a, out}), 25, 3, 0, false},
      {"short quiet", Args({"-q", a, out}), 25, 0, 0, true},
      {"long quiet", Args({a, "--quiet", out}), 25, 0, 0, true},
      {"quiet twice in one word", Args({"-qq", a, out}), 25, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TCliOptions o = ParseCommandLine(c.args);
    ASSERT_EQ(o.Tasks.size(), 1u);
    EXPECT_EQ(o.Tasks[0].Input, a);
    EXPECT_EQ(o.Tasks[0].Flag.OutputPath, out);
    EXPECT_EQ(o.Tasks[0].Flag.VideoConfig.FPS, c.fps);
    EXPECT_EQ(o.Tasks[0].Flag.LoopTimes, c.loopTimes);
    EXPECT_EQ(o.Tasks[0].Flag.LoopDuration, c.loopDuration);
    EXPECT_EQ(o.Quiet, c.quiet);
    EXPECT_FALSE(o.ShowHelp);
  }
}

TEST(CliOptions, AfterTwoDashesEveryWordIsAFile) {
  TTempDir dir;
  const std::string out = dir.File("out/");
  // Only the first "--" ends the options; the second is an input like its neighbours. The last
  // word is still taken as the output.
  const TCliOptions o = ParseCommandLine(Args({"-q", "--", "--help", "-x", "--", "-", "--fps=3", out}));
  EXPECT_FALSE(o.ShowHelp);
  EXPECT_TRUE(o.Quiet);
  const std::vector<std::string> expected = {"--help", "-x", "--", "-", "--fps=3"};
  ASSERT_EQ(o.Tasks.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(o.Tasks[i].Input, expected[i]);
    // The names are relative, so this relies on the working directory holding no files called
    // that. The message proves each word was looked up as a file.
    EXPECT_EQ(o.Tasks[i].Problem, "No such input file: \"" + expected[i] + "\"");
  }
  // A lone dash is a file name too, before "--" as after it.
  EXPECT_EQ(ParseCommandLine(Args({"-", out})).Tasks.at(0).Input, "-");
}

TEST(CliOptions, MisspelledOptionsAreRefusedByTheirName) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SmallGif(20, 20));
  const std::string a = dir.File("a.gif"), out = dir.File("o.avi");
  // Here text is how the message must begin, and it may go on after that. "--fps=" followed by
  // "10" shows that an empty value is not filled from the next word, and a bad first --fps is
  // refused even though a good later one would win.
  struct Case { const char* name; std::vector<std::string> args; std::string text; } cases[] = {
      {"empty value after =", Args({"--fps=", "10", a, out}), "Option --fps needs a value"},
      {"empty music after =", Args({"--music=", a, a, out}), "Option --music needs a value"},
      {"value missing at the end", Args({a, out, "--encoder"}), "Option --encoder needs a value"},
      {"a flag given true", Args({"--overwrite=true", a, out}), "Option --overwrite takes no value"},
      {"a flag given nothing", Args({"--quiet=", a, out}), "Option --quiet takes no value"},
      {"a flag with a value after a value option", Args({"--fps", "10", "--no-loop-audio=1", a, out}),
       "Option --no-loop-audio takes no value"},
      {"unknown with a value", Args({"--colour=red", a, out}), "Unknown option --colour"},
      {"unknown short", Args({"-x", a, out}), "Unknown option -x"},
      {"a negative number where a file goes", Args({a, dir.File("s/"), "jpeg", "-5"}), "Unknown option -5"},
      {"no prefix of a name", Args({"--fp", "10", a, out}), "Unknown option --fp"},
      {"names are case-sensitive", Args({"--FPS", "10", a, out}), "Unknown option --FPS"},
      {"every use is checked", Args({"--fps", "fast", "--fps", "10", a, out}), "Bad value for --fps: \"fast\""},
      {"no task side by side", Args({"--jobs", "0", a, out}), "Bad value for --jobs: \"0\" (tasks side by side, 1 to 256)"},
      {"too many side by side", Args({"--jobs=257", a, out}), "Bad value for --jobs: \"257\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseCommandLine(c.args);
      ADD_FAILURE() << "accepted";
    } catch (const EFramvexError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.substr(0, c.text.size()), c.text);
      // An unknown option is reported by name without its value, so the "red" of "--colour=red"
      // must not appear. The check runs for every row, so no message here may contain those
      // letters even inside a longer word.
      EXPECT_EQ(text.find("red"), std::string::npos) << text;
    }
  }
  // A value that looks like an option is still the option's value.
  try {
    // Reaching the search for the music file shows that "--fps" was consumed as the value; a and
    // out remain as input and output.
    ParseCommandLine(Args({"--music", "--fps", a, out}));
    ADD_FAILURE() << "accepted";
  } catch (const EFramvexError& e) {
    EXPECT_STREQ(e.what(), "Music file not found: \"--fps\"");
  }
}
