// framvex-convert over batches as users give them: bad inputs among good ones, outputs that
// exist, inputs that would write the same file, numbers that make no sense.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CliProcess.h"
#include "framvex/graphics/Bitmap.h"
#include "framvex/graphics/ImageIO.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace testsupport;

namespace {

// Three frames of 0.1 s each, 0.3 s in all. The tests below depend on this: a picture series has
// three files, and a video at 25 frames per second covers 7.5 frames, expected as 8.
TGifLayout Animation() { return SolidAnimation(24, 16, 3, 10, 1); }

bool Has(const std::string& text, const std::string& words) { return text.find(words) != std::string::npos; }

// A GIF whose header is whole and whose frames are not.
void MakeBrokenGif(const std::string& fileName) {
  MakeGif(fileName, Animation());
  std::vector<uint8_t> bytes = ReadFileBytes(fileName);
  // The signature and screen descriptor of a GIF take 13 bytes, so 30 keep them and cut off the
  // data that follows.
  bytes.resize(30);
  WriteFileBytes(fileName, bytes);
}

}  // namespace

TEST(CliBatch, EveryGoodInputIsConvertedAndEachFailureNamed) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), Animation());
  MakeGif(dir.File("z.gif"), Animation());
  MakeBrokenGif(dir.File("broken.gif"));
  // Plain text under a .gif name: the refusal has to come from the content, as the extension looks
  // right.
  WriteFileBytes(dir.File("notes.gif"), {'h', 'e', 'l', 'l', 'o', '\n'});
  std::filesystem::create_directory(dir.File("folder.gif"));
  // A header that claims a 46565 x 23539 screen and holds nothing more.
  WriteFileBytes(dir.File("huge.gif"), {'G', 'I', 'F', '8', '9', 'a', 0xE5, 0xB5, 0xF3, 0x5B, 0, 0, 0, 0x3B});
  // The pipe would deliver a perfectly good GIF, so its failure can only come from what kind of
  // file it is. WasOpened later proves that it was refused without being opened, as opening a pipe
  // can block until the other end is ready.
  const TFifoFeeder pipe(dir.File("pipe.gif"), ReadFileBytes(dir.File("a.gif")));
  const std::string out = dir.File("out/");

  // The order puts failures first, between and last: none may stop the others.
  std::string text;
  const int status = RunClient({dir.File("broken.gif"), dir.File("a.gif"), dir.File("missing.gif"), dir.File("notes.gif"),
                                dir.File("folder.gif"), dir.File("pipe.gif"), dir.File("huge.gif"), dir.File("z.gif"), out},
                               &text);
  // Status 1 means that the run went through but some input failed; a command line refused as a
  // whole gives 2 in the tests further down.
  EXPECT_EQ(status, 1) << text;
  EXPECT_EQ(ProbeVideo(out + "a.avi", false).FrameCount, 8) << text;
  EXPECT_EQ(ProbeVideo(out + "z.avi", false).FrameCount, 8) << text;
  // The exact list also shows that no failed input left a partial video behind.
  EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"a.avi", "z.avi"}));
  EXPECT_TRUE(Has(text, "Finished: 2 of 8 converted, 6 failed")) << text;
  EXPECT_FALSE(pipe.WasOpened());

  struct Case {
    const char* input;
    const char* words;  // what the failure says about it
  } cases[] = {
      {"broken.gif", "broken.gif"},
      {"missing.gif", "No such input file: \""},
      {"notes.gif", "notes.gif\" is not a GIF"},
      {"folder.gif", "folder.gif\" is a folder, not a picture"},
      {"pipe.gif", "pipe.gif\": it is a named pipe, not a file"},
      // What the header claims, not the encoder's limit for a video of that size.
      {"huge.gif", "huge.gif\" claims a screen of 46565 x 23539 pixels, too large to load"},
  };
  // Everything from the closing count on. If the count is missing, find gives npos and substr
  // throws, which fails the test.
  const std::string summary = text.substr(text.find("Finished:"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_TRUE(Has(text, c.words)) << text;
    // The reason may stand anywhere in the output, but the path must also fill an indented line of
    // its own in the summary. The newline at the end keeps a longer path from matching.
    EXPECT_TRUE(Has(summary, "  " + dir.File(c.input) + "\n")) << summary;
  }
  EXPECT_FALSE(Has(text, "\n\n")) << "stray blank line:\n" << text;
  EXPECT_FALSE(Has(text, "BMP, JPEG or PNG picture")) << text;
}

TEST(CliBatch, ExistingPicturesAreKeptUnlessReplacingWasAsked) {
  TTempDir dir;
  MakeGif(dir.File("anim.gif"), Animation());
  const std::string series = dir.File("s/");
  std::filesystem::create_directory(series);
  // Marker bytes that are no PNG, so comparing the file later tells whether it was kept or
  // replaced.
  const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
  WriteFileBytes(series + "anim_2.png", mine);

  std::string text;
  // Without a terminal and without --overwrite the whole series is skipped, and said so.
  EXPECT_EQ(RunClient({dir.File("anim.gif"), series, "png"}, &text), 0) << text;
  EXPECT_TRUE(Has(text, "Skipped")) << text;
  EXPECT_TRUE(Has(text, "anim_2.png")) << text;
  EXPECT_EQ(ReadFileBytes(series + "anim_2.png"), mine);
  // Only the second of three pictures existed, yet the first and third are not written either: a
  // series is skipped or written as a whole. The skip is no failure, hence status 0 above.
  EXPECT_EQ(FolderNames(series), (std::vector<std::string>{"anim_2.png"}));

  EXPECT_EQ(RunClient({"--overwrite", dir.File("anim.gif"), series, "png"}, &text), 0) << text;
  EXPECT_EQ(FolderNames(series), (std::vector<std::string>{"anim_1.png", "anim_2.png", "anim_3.png"}));
  // The three names alone would not prove a replacement, as anim_2.png was there before; its
  // changed bytes do.
  EXPECT_NE(ReadFileBytes(series + "anim_2.png"), mine);
}

TEST(CliBatch, QuietPrintsNothingButTheFailures) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), Animation());
  MakeBrokenGif(dir.File("broken.gif"));
  const std::string a = dir.File("a.gif"), broken = dir.File("broken.gif");
  WriteFileBytes(dir.File("old.avi"), {'o', 'l', 'd'});
  // Cut inside its last frame, as a GIF still being written: converted, and said even here.
  std::vector<uint8_t> cutBytes = ReadFileBytes(a);
  // Taking off 20 bytes reaches into the third frame, which is why the expected message says
  // "after frame 2".
  cutBytes.resize(cutBytes.size() - 20);
  const std::string cut = dir.File("cut.gif");
  WriteFileBytes(cut, cutBytes);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string output;  // a video the run must still write; "" for none
    std::string says;    // the one line printed; "" for silence
  } cases[] = {
      {"converted", {"-q", a, dir.File("v/")}, 0, dir.File("v/a.avi"), ""},
      {"skipped as existing", {"--quiet", a, dir.File("old.avi")}, 0, "", ""},
      {"a series", {"-q", a, dir.File("s/"), "png"}, 0, "", ""},
      {"a failure among good ones", {"-q", broken, a, dir.File("w/")}, 1, dir.File("w/a.avi"), "[1/2] " + broken + " failed: "},
      {"a GIF cut short", {"-q", cut, dir.File("c/")}, 0, dir.File("c/cut.avi"),
       "[1/1] " + cut + ": cut.gif is cut short after frame 2; the video holds what it has\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    EXPECT_EQ(RunClient(c.args, &text), c.status) << text;
    // Silence is checked as an exactly empty output, so a skipped existing file must not be
    // mentioned under -q either.
    if (c.says.empty()) {
      EXPECT_EQ(text, "");
    } else {
      // rfind with position 0 can match only at the very start, which makes it a prefix test. The
      // row with the broken GIF leaves the reason after "failed: " open; the single newline below
      // still holds the output to one line.
      EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    if (!c.output.empty()) {
      EXPECT_GT(ProbeVideo(c.output, false).FrameCount, 0);
    }
  }
  // The skipped row has no video to probe, so the proof that it left the old file alone is here.
  EXPECT_EQ(ReadFileBytes(dir.File("old.avi")), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // The series row has no video to probe either; its three pictures are counted instead.
  EXPECT_EQ(FolderNames(dir.File("s/")).size(), 3u);
}

// The question (here its answer without a terminal) names the first existing picture and
// counts the others, as the engine lists them.
TEST(CliBatch, TheSkipLineCountsTheExistingPictures) {
  TTempDir dir;
  // Twelve frames make the picture numbers two digits wide, so the names run from anim_01 to
  // anim_12, where three frames gave anim_1 to anim_3. The files planted below must use the padded
  // form to count as existing.
  MakeGif(dir.File("anim.gif"), SolidAnimation(24, 16, 12, 10, 1));
  const std::string series = dir.File("s/");
  std::filesystem::create_directory(series);
  for (const char* name : {"anim_04.png", "anim_09.png", "anim_12.png"}) WriteFileBytes(series + name, {'m'});
  std::string text;
  EXPECT_EQ(RunClient({dir.File("anim.gif"), series, "png"}, &text), 0) << text;
  // Three pictures exist: the first is named and the other two are counted. The gaps between 4, 9
  // and 12 show that existing files are counted, not a run of numbers.
  EXPECT_TRUE(Has(text, "\"" + series + "anim_04.png\" and 2 more of its pictures exist")) << text;
  EXPECT_EQ(FolderNames(series), (std::vector<std::string>{"anim_04.png", "anim_09.png", "anim_12.png"}));
}

TEST(CliBatch, InputsThatWouldWriteTheSameFileAreRefusedBeforeAnything) {
  TTempDir dir;
  std::filesystem::create_directories(dir.File("a"));
  std::filesystem::create_directories(dir.File("b"));
  MakeGif(dir.File("a/anim.gif"), Animation());
  MakeGif(dir.File("b/anim.gif"), Animation());
  // This input collides with nothing. It stands before or between the others so that a check made
  // input by input would have written its pictures before reaching the clash.
  MakeGif(dir.File("other.gif"), Animation());
  const std::string a = dir.File("a/anim.gif"), b = dir.File("b/anim.gif"), out = dir.File("out/");
  // The same file as a under another spelling. The message must show the path as the user typed
  // it, not a normalized form.
  const std::string again = dir.File("a/../a/anim.gif");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string second;  // the input that meets a
  } cases[] = {
      {"png series", {dir.File("other.gif"), a, b, out, "png"}, b},
      {"jpeg series", {a, dir.File("other.gif"), b, out, "jpeg", "80"}, b},
      {"videos", {a, b, out}, b},
      {"the same input twice", {a, again, out}, again},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    // Status 2, not 1: the whole command is refused, so not even the inputs without a clash are
    // converted.
    EXPECT_EQ(RunClient(c.args, &text), 2) << text;
    EXPECT_TRUE(Has(text, "\"" + a + "\" and \"" + c.second + "\" would both write")) << text;
    EXPECT_TRUE(FolderNames(out).empty()) << "written before the refusal";
  }
}

// A name may hold a newline: each line of the run still says one thing, the name quoted as a
// shell reads it back.
TEST(CliBatch, NamesWithControlCharactersAreQuoted) {
  TTempDir dir;
  MakeGif(dir.File("a\nb.gif"), Animation());
  const std::string out = dir.File("out/");
  std::string text;
  // Only the name with the newline exists on disk; the one with the tab is missing on purpose, so
  // that one run shows quoting in both a success and a failure line.
  EXPECT_EQ(RunClient({dir.File("a\nb.gif"), dir.File("c\td.gif"), out}, &text), 1) << text;
  EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"a\nb.avi"}));
  // The doubled backslash makes the expected text hold a backslash and an n, as in the shell's
  // $'...' form. File only builds the path here; no file of that name exists.
  EXPECT_TRUE(Has(text, "$'" + dir.File("a\\nb.gif") + "' done: $'" + out + "a\\nb.avi'")) << text;
  EXPECT_TRUE(Has(text, "$'" + dir.File("c\\td.gif") + "' failed: No such input file: $'" + dir.File("c\\td.gif") + "'"))
      << text;
  EXPECT_TRUE(Has(text, "Failed:\n  $'" + dir.File("c\\td.gif") + "'\n")) << text;
  EXPECT_FALSE(Has(text, "\t")) << text;
  // Looks at the character after each newline except a final one. A raw newline from the name
  // would start a line with "b.gif" or "b.avi", which matches none of the allowed beginnings.
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos && at + 1 < text.size(); ++at)
    EXPECT_TRUE(text[at + 1] == '[' || text.compare(at + 1, 2, "  ") == 0 || text.compare(at + 1, 6, "Failed") == 0 ||
                text.compare(at + 1, 8, "Finished") == 0)
        << "a line broken by a name:\n" << text;
}

TEST(CliBatch, ValuesThatMakeNoSenseAreRefusedWithTheirLimits) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), Animation());
  MakeWav(dir.File("m.wav"), 0.5);
  const std::string a = dir.File("a.gif"), video = dir.File("v.avi"), series = dir.File("s/");
  // Rows with status 2 are refused as a command line. The two with status 1 fail on the length of
  // the video, which depends on the GIF: 0.3 s played 1000000000 times is 300000000 s, or 83333.3
  // hours, reported rounded up as 83334. Speed 1e-9 stretches the same 0.3 s to the same length.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* words;
  } cases[] = {
      {"speed 0", {"--speed", "0", a, video}, 2, "above 0"},
      {"speed nan", {"--speed=nan", a, video}, 2, "above 0"},
      {"speed inf", {"--speed", "inf", a, video}, 2, "above 0"},
      {"negative speed", {"--speed", "-2", a, video}, 2, "above 0"},
      {"size 0x0", {"--size", "0x0", a, video}, 2, "\"0x0\""},
      {"size beyond mpeg4", {"--size", "9000x100", a, video}, 2, "at most 8188 pixels wide"},
      {"height beyond mpeg4", {"--size=100x9000", a, video}, 2, "at most 8188 pixels high"},
      {"frame rate beyond mpeg4", {"--fps", "100000", a, video}, 2, "at most 65535 frames per second"},
      {"duration over a day", {"--duration", "25:00:00.000", a, video}, 2, "24 hours"},
      {"a billion replays", {"--loop-times", "1000000000", a, video}, 1, "would last 83334 hours; the longest video made is 24 hours"},
      {"a tiny speed", {"--speed", "1e-9", a, video}, 1, "the longest video made is 24 hours"},
      {"QUALITY out of range", {a, series, "jpeg", "101"}, 2, "0 to 100"},
      {"QUALITY for PNG", {a, series, "png", "50"}, 2, "JPEG pictures only"},
      {"size for a series", {"--size", "32x32", a, series, "png"}, 2, "--size applies to videos only"},
      {"speed for a series", {"--speed=2", a, series, "bmp"}, 2, "--speed applies to videos only"},
      {"music for a series", {"--music", dir.File("m.wav"), a, series, "jpeg"}, 2, "--music applies to videos only"},
      {"background for PNG", {"--background", "FF0000", a, series, "png"}, 2, "transparency"},
      {"several inputs, one file", {a, a, video}, 2, "output folder"},
      {"unknown encoder", {"--encoder", "nosuchcodec", a, video}, 2, "nosuchcodec"},
      {"memory below 64M", {"--memory", "10M", a, video}, 2, "a size from 64M up"},
      {"memory that is no size", {"--memory=lots", a, video}, 2, "a size from 64M up"},
      {"a flag with a value", {"--overwrite=yes", a, video}, 2, "takes no value"},
      {"empty input and output", {"", ""}, 2, "Argument 1 is empty"},
      {"empty output", {a, ""}, 2, "Argument 2 is empty"},
      {"empty word after --", {"--", a, "", video}, 2, "Argument 3 is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    EXPECT_EQ(RunClient(c.args, &text), c.status) << text;
    EXPECT_TRUE(Has(text, c.words)) << text;
    // The bare system text for a bad argument would not tell the user which value is wrong or what
    // its limit is.
    EXPECT_FALSE(Has(text, "Invalid argument")) << text;
    // All rows share one folder, so the exact list after each of them shows that neither a partial
    // video nor an empty output folder was left, also for the rows that fail with status 1.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.gif", "m.wav"})) << "something was written";
  }
}

TEST(CliBatch, GnuStyleOptionsHelpAndVersion) {
  TTempDir dir;
  MakeGif(dir.File("-dash.gif"), Animation());
  std::string text;
  // --opt=value, and -- before a file whose name starts with a dash.
  ASSERT_EQ(RunClient({"--fps=10", "--background=#102030", "--", dir.File("-dash.gif"), dir.File("v.avi")}, &text), 0) << text;
  EXPECT_EQ(ProbeVideo(dir.File("v.avi"), false).Video.FpsNum, 10);
  // A background colour works for pictures without transparency.
  ASSERT_EQ(RunClient({"--background", "FF0000", dir.File("-dash.gif"), dir.File("j/"), "jpeg"}, &text), 0) << text;
  EXPECT_EQ(FolderNames(dir.File("j/")).size(), 3u);

  // A still picture is written as it is: the colour would do nothing there, so it is refused.
  framvex::TBitmap clear(8, 8, framvex::TPixelFormat::pf32bit);
  // A single picture with an alpha channel, used to show that --background is refused for a still
  // even where transparency is possible.
  framvex::SaveGPImage(clear, dir.File("clear.png"), framvex::gitPNG, 90);
  EXPECT_EQ(RunClient({"--background", "FF0000", dir.File("clear.png"), dir.File("-dash.gif"), dir.File("b/"), "bmp"}, &text), 1) << text;
  EXPECT_TRUE(Has(text, "--background does nothing for the still picture")) << text;
  // The refused still fails alone: the GIF after it is converted with the same option, so the
  // status is 1 and the folder holds its three pictures only.
  EXPECT_EQ(FolderNames(dir.File("b/")), (std::vector<std::string>{"-dash_1.bmp", "-dash_2.bmp", "-dash_3.bmp"}));

  EXPECT_EQ(RunClient({"--version"}, &text), 0);
  // Compared whole, so the version option may print this one line and nothing else.
  EXPECT_EQ(text, std::string("framvex-convert ") + TOLBEX_PROJECT_VERSION + "\n");
  EXPECT_EQ(RunClient({"--help"}, &text), 0);
  EXPECT_TRUE(Has(text, "multiple of 4")) << text;
  for (const char* words : {"Exit status", "-q, --quiet", "128 + the signal's number"}) EXPECT_TRUE(Has(text, words)) << text;
}

TEST(CliBatch, TheWholeCorpusRunsToItsEnd) {
  const std::vector<std::string> gifs = CorpusGifs();
  // The corpus is optional; without it the test is reported as skipped rather than passed.
  if (gifs.empty()) GTEST_SKIP() << "no GIF corpus here";
  TTempDir dir;
  std::vector<std::string> args = gifs;
  args.push_back(dir.File("out/"));
  std::string text;
  // Should the closing count be missing, min turns npos into the text's length and the summary is
  // empty. The checks below then fail with the full output shown, where a plain substr would
  // throw.
  const int status = RunClient(args, &text);
  // Every input is either converted or named among the failures, whatever its place.
  const std::string summary = text.substr(std::min(text.size(), text.find("Finished: ")));
  const std::vector<std::string> outputs = FolderNames(dir.File("out/"));
  size_t failed = 0;
  for (const std::string& gif : gifs) {
    // Outputs are matched to inputs by stem, so the corpus must not hold two GIFs with the same
    // stem; such a pair would have the whole run refused.
    const std::string video = std::filesystem::path(gif).stem().string() + ".avi";
    const bool converted = std::find(outputs.begin(), outputs.end(), video) != outputs.end();
    const bool named = Has(summary, "  " + gif + "\n");
    // Two bools that must differ: exactly one of converted and named is true. Both would mean a
    // video left by a failed input, neither an input lost without a word.
    EXPECT_NE(converted, named) << gif << "\n" << text;
    failed += named ? 1 : 0;
  }
  // With each input counted once as converted or failed, the sum can exceed the number of inputs
  // only through a file that belongs to none of them.
  EXPECT_EQ(outputs.size() + failed, gifs.size()) << "a stray file in the output folder";
  EXPECT_TRUE(Has(summary, "Finished: " + std::to_string(outputs.size()) + " of " + std::to_string(gifs.size()) + " converted")) << summary;
  EXPECT_EQ(status, failed > 0 ? 1 : 0) << text;
}
