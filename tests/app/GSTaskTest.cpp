// Tasks: what AddFile reads from real pictures, the size and bit-rate rules, applying
// defaults and settings to tasks, and the list operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppTestSupport.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "TestSupport.h"
#include "util/FileUtils.h"
#include "util/Rounding.h"
#include "video/VideoOutputInfo.h"

namespace tolbex {
namespace {

namespace fs = std::filesystem;

// Checks how a task gets its values and how they are kept in step. AddFile reads a picture by its
// content and fills in defaults, RecalcTask derives size, frame rate and bit rate from the choices
// made, and ApplyDefaults and ApplyToAll carry settings over to tasks already in the list. Tests
// about reading write real files into a temporary folder, while the size rules and list operations
// use tasks made by hand. Proj() builds the project on first use and returns the same one from
// then on, so tasks pile up within a test.
class GSTaskTest : public ::testing::Test {
protected:
  TGSProj& Proj() {
    if (!FProj) FProj = std::make_unique<TGSProj>(FConfig, TRunFolders{FDir.File("temp/"), FDir.File("lib/")});
    return *FProj;
  }
  // The project looks here each time it adds a task or applies defaults, not just when it is
  // built: tests change settings between calls and expect the next call to follow them. It is
  // declared before FProj, so it outlives the project.
  TGSConfig FConfig;
  testsupport::TTempDir FDir;
  std::unique_ptr<TGSProj> FProj;
};

TEST_F(GSTaskTest, AddFileReadsKindSizeFramesAndBackgroundByContent) {
  const std::string gif = FDir.File("anim.gif");
  apptest::WriteAnimatedGif(gif, 100, 75, 3, 10, 10, 20, 30);
  // The extension says PNG and the bytes say GIF; the table expects kind 6 for both names, so the
  // name must not decide.
  const std::string gifNamedPng = FDir.File("really-a-gif.png");
  fs::copy_file(gif, gifNamedPng);
  struct TCase {
    std::string File;
    int Kind, Width, Height, Frames;
    framvex::TColor Back;
  };
  // The kinds are plain numbers: 1 for the BMP, 2 for the JPEG, 5 for the PNG and 6 for a GIF.
  // Stills count as one frame with background 0.
  const TCase cases[] = {
      {gif, 6, 100, 75, 3, framvex::RGBColor(10, 20, 30)},
      {gifNamedPng, 6, 100, 75, 3, framvex::RGBColor(10, 20, 30)},
      {FDir.File("still.bmp"), 1, 101, 75, 1, 0},
      {FDir.File("still.jpg"), 2, 64, 48, 1, 0},
      {FDir.File("still.png"), 5, 33, 17, 1, 0},
  };
  // Written after the table because the paths are taken from it. The last argument picks the
  // picture format: 0, 1 and 2 go with .bmp, .jpg and .png.
  apptest::WriteStillPicture(cases[2].File, 101, 75, 0);
  apptest::WriteStillPicture(cases[3].File, 64, 48, 1);
  apptest::WriteStillPicture(cases[4].File, 33, 17, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const TGSTask& task = Proj().AddFile(c.File);
    EXPECT_EQ(task.InputFile, c.File);
    EXPECT_EQ(task.OutputTitle, framvex::PureFileName(c.File));
    EXPECT_EQ(task.SourceKind, c.Kind);
    // A still lasts a while, which its settings show; a GIF plays once.
    EXPECT_EQ(task.LoopMode, c.Kind == 6 ? lmNone : lmDuration);
    EXPECT_EQ(task.LoopDuration, c.Kind == 6 ? 0 : 5 * framvex::Unit_Nano);
    // The record handed to a run must carry the duration that the task shows, 5 s for a still and
    // 0 for a GIF, so the default cannot live in the display alone.
    EXPECT_EQ(Proj().RunRecord(task, false).LoopDuration, task.LoopDuration);
    EXPECT_EQ(task.SourceWidth, c.Width);
    EXPECT_EQ(task.SourceHeight, c.Height);
    EXPECT_EQ(task.Width, c.Width);
    EXPECT_EQ(task.Height, c.Height);
    EXPECT_EQ(task.FrameCount, c.Frames);
    EXPECT_EQ(task.BackColor, c.Back);
    EXPECT_EQ(task.SourceBackColor, c.Back);
  }
  EXPECT_EQ(Proj().Tasks.Count(), 5);
}

TEST_F(GSTaskTest, NewTaskGetsTheDefaultOutputSettings) {
  FConfig.SetDefFPS(7);  // replaced by the format's own frame rate
  FConfig.SetDefImageFormat(framvex::gitJPEG);
  FConfig.SetDefImageQuality(55);
  FConfig.SetDefVideoFormat(framvex::vfMP4);  // new tasks get AVI all the same
  FConfig.SetDefVideoQuality(framvex::vqMiddle);
  const std::string gif = FDir.File("a.gif");
  apptest::WriteAnimatedGif(gif, 40, 30, 2);
  const TGSTask& task = Proj().AddFile(gif);
  const framvex::TVideoOutputInfo avi(framvex::vfAVI);
  EXPECT_EQ(task.SizeMode, smOriginal);
  EXPECT_EQ(task.FPS, framvex::DefFPSValue(avi));
  // Pins the number itself; the line above would still pass if the format's own frame rate
  // changed.
  EXPECT_EQ(task.FPS, 25);
  EXPECT_TRUE(task.AutoBackColor);
  EXPECT_EQ(task.ImageFormat, framvex::gitJPEG);
  EXPECT_EQ(task.ImageQuality, 55);
  EXPECT_EQ(task.VideoFormat, framvex::vfAVI);
  EXPECT_EQ(task.VideoQuality, framvex::vqMiddle);
  EXPECT_EQ(task.VideoCodec, avi.DefVideoEncoder());
  EXPECT_EQ(task.AudioCodec, avi.DefAudioEncoder());
  EXPECT_EQ(task.AudioChannels, avi.DefChannelCount());
  EXPECT_EQ(task.AudioBitrate, avi.DefAudioBitrate());
  EXPECT_EQ(task.AudioSampleRate, avi.DefAudioSampleRate());
  EXPECT_EQ(task.VideoBitrate, avi.VBitrate(40, 32, 25, framvex::vqMiddle)) << "for 40 x 30 rounded up to 40 x 32";
  EXPECT_TRUE(task.LoopAudio);
  EXPECT_TRUE(task.Checked);
  EXPECT_EQ(task.LoopMode, lmNone);
  EXPECT_EQ(task.Speed, 0);
  EXPECT_TRUE(task.AudioFile.empty());

  // With vqMiddle the rate was computed from size and frame rate. With vqCustom nothing is
  // computed and the stored 777000 is taken as it stands.
  FConfig.SetDefVideoQuality(framvex::vqCustom);
  FConfig.SetDefVideoBitrate(777000);
  EXPECT_EQ(Proj().AddFile(gif).VideoBitrate, 777000) << "Custom quality takes the default bit rate";
}

TEST_F(GSTaskTest, NewTaskAndTheCommandLineClientsTaskAgree) {
  // Both come from the engine's one default task; the record a run gets from the program's
  // new task is the one the command-line client would build for the same choices.
  const std::string gif = FDir.File("odd.gif");
  // Neither 101 nor 37 is a multiple of four, so a difference in rounding between the two ways of
  // building a task can show in the size or in the bit rate.
  apptest::WriteAnimatedGif(gif, 101, 37, 3);
  for (const framvex::TVQuality quality : {framvex::vqLow, framvex::vqMiddle, framvex::vqHigh}) {
    SCOPED_TRACE(static_cast<int>(quality));
    FConfig.SetDefVideoQuality(quality);
    const TGSTask& task = Proj().AddFile(gif);
    // Just the quality is filled in, matching the one setting changed in FConfig. The rest are the
    // engine's own defaults, so a default that the program set differently would show below.
    framvex::TTaskDefaults defaults;
    defaults.Quality = quality;
    const framvex::TConvertFlagV engine = framvex::DefaultTaskFlag(gif, defaults);
    EXPECT_EQ(task.Width, engine.VideoConfig.Width);
    EXPECT_EQ(task.Height, engine.VideoConfig.Height);
    EXPECT_EQ(task.FPS, engine.VideoConfig.FPS);
    EXPECT_EQ(task.VideoBitrate, engine.VideoConfig.VideoBitrate);
    EXPECT_EQ(task.VideoCodec, engine.VideoConfig.VideoCodec);
    EXPECT_EQ(task.AudioCodec, engine.VideoConfig.AudioCodec);
    EXPECT_EQ(task.AudioBitrate, engine.VideoConfig.AudioBitrate);
    EXPECT_EQ(task.AudioSampleRate, engine.VideoConfig.AudioSampleRate);
    EXPECT_EQ(task.AudioChannels, engine.VideoConfig.AudioChannels);
  }
}

TEST_F(GSTaskTest, AddFileOnRealCorpusGifsMatchesTheirManifest) {
  const std::string corpus = testsupport::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no GIF corpus";
  std::ifstream manifest(corpus + "/MANIFEST.tsv");
  std::string line;
  // Has to be read off before the loop; its words would otherwise be taken for a file's name, size
  // and frame count.
  std::getline(manifest, line);  // heading
  int checked = 0;
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string name, source, licence, size, frames;
    std::getline(fields, name, '\t');
    std::getline(fields, source, '\t');
    std::getline(fields, licence, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, frames, '\t');
    // Looked for in the whole line, not in one column, so it does not matter which field carries
    // the word.
    const bool malformed = line.find("malformed") != std::string::npos;
    const auto x = size.find('x');
    // Passes over blank lines and lines with no width and height joined by an x, which the size
    // checks below could not split.
    if (name.empty() || x == std::string::npos) continue;
    SCOPED_TRACE(name);
    const std::string file = corpus + "/" + name;
    // The background colour straight from the header: index byte 11 into the global table.
    const std::string head = apptest::ReadText(file);
    // Bytes 10 and 11 are read next, and a colour table can start at byte 13 at the earliest.
    ASSERT_GT(head.size(), 13u);
    const auto flags = static_cast<unsigned char>(head[10]);
    framvex::TColor back = 0;
    // The high bit says whether the file has a global colour table. Without one there is no colour
    // to look up, and 0 is expected.
    if (flags & 0x80) {
      // The table follows 13 bytes of signature and screen descriptor, with three bytes to a
      // colour: index 2 starts at 13 + 3 * 2 = 19. The cast matters because a plain char may be
      // signed, and an index above 127 would then point before the table.
      const size_t entry = 13 + 3 * static_cast<unsigned char>(head[11]);
      // In a file cut off inside its table the colour may lie past the end; back then stays 0
      // instead of being read from beyond the string.
      if (entry + 2 < head.size())
        back = framvex::RGBColor(static_cast<uint8_t>(head[entry]), static_cast<uint8_t>(head[entry + 1]),
                                 static_cast<uint8_t>(head[entry + 2]));
    }
    if (std::stoi(frames) == 0) {
      // Malformed files of the corpus: the decoder's error, no task.
      const int before = Proj().Tasks.Count();
      EXPECT_THROW(Proj().AddFile(file), std::exception);
      // The count must not move: a file that fails to decode may not leave a half-filled task in
      // the list.
      EXPECT_EQ(Proj().Tasks.Count(), before);
      continue;
    }
    if (malformed) {
      // Whether a damaged file whose pixels are all there is read is the decoder's rule; the
      // task either matches the manifest or is not added.
      const int before = Proj().Tasks.Count();
      try {
        Proj().AddFile(file);
      } catch (const std::exception&) {
        EXPECT_EQ(Proj().Tasks.Count(), before);
        continue;
      }
    }
    // For a malformed file the try block has already added the task, as the last in the list.
    // Calling AddFile again would add it twice.
    const TGSTask& task = malformed ? *Proj().Tasks.Items(Proj().Tasks.Count() - 1) : Proj().AddFile(file);
    EXPECT_EQ(task.SourceKind, 6);
    // The size is split at the x: "320x240" has it at 3, which gives "320" before it and "240"
    // after.
    EXPECT_EQ(task.SourceWidth, std::stoi(size.substr(0, x)));
    EXPECT_EQ(task.SourceHeight, std::stoi(size.substr(x + 1)));
    EXPECT_EQ(task.FrameCount, std::stoi(frames));
    EXPECT_EQ(task.BackColor, back);
    ++checked;
  }
  // A manifest without one usable line would otherwise pass, with the loop checking nothing.
  EXPECT_GT(checked, 0);
}

// A 20 x 10 GIF of hand-made frames: "w x h" entries, 1 x 1 frames of palette index 1 and
// frames of zero width or height (giflib's encoder cannot write those).
std::string GifWithFrames(const std::vector<std::pair<int, int>>& frames) {
  // The binary pieces are built with explicit lengths because they contain zero bytes; a string
  // made from the bare literal would end at the first one.
  std::string bytes = "GIF89a";
  bytes += std::string("\x14\x00\x0A\x00\x81\x00\x00", 7);  // 20 x 10, 4-colour global table
  bytes += std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
  // Frames must be 1 x 1 or have a zero side, since the data written for a visible frame holds a
  // single pixel. Sizes must also stay below 256: each is stored as a low byte followed by a fixed
  // zero high byte.
  for (const auto& [w, h] : frames) {
    bytes += std::string("\x2C\x00\x00\x00\x00", 5);
    bytes += static_cast<char>(w);
    bytes += '\0';
    bytes += static_cast<char>(h);
    bytes += '\0';
    bytes += '\0';  // no local table, not interlaced
    // Code size 2: clear, (index 1,) end of information.
    bytes += (w > 0 && h > 0) ? std::string("\x02\x02\x4C\x01\x00", 5) : std::string("\x02\x01\x2C\x00", 4);
  }
  // The semicolon is the byte that ends a GIF.
  bytes += ';';
  return bytes;
}

TEST_F(GSTaskTest, FramesOfZeroSizeAreNotCounted) {
  struct TCase {
    std::vector<std::pair<int, int>> Frames;
    int Expected;
  };
  // A frame counts when both its sides are above zero: 1 x 1, 0 x 10, 5 x 0 and 1 x 1 give 2. A
  // GIF with no such frame is still accepted, with a count of 0.
  const TCase cases[] = {{{{1, 1}, {0, 10}, {5, 0}, {1, 1}}, 2}, {{{1, 1}}, 1}, {{{0, 4}, {0, 0}}, 0}};
  for (const auto& c : cases) {
    const std::string gif = FDir.File("gaps.gif");
    apptest::WriteText(gif, GifWithFrames(c.Frames));
    EXPECT_EQ(Proj().AddFile(gif).FrameCount, c.Expected);
  }
}

TEST_F(GSTaskTest, AnythingButAPictureOfOursIsRefusedAndAddsNoTask) {
  const std::string text = FDir.File("notes.txt");
  apptest::WriteText(text, "hello, this is text");
  const std::string textNamedGif = FDir.File("fake.gif");
  apptest::WriteText(textNamedGif, "not a gif at all");
  const std::string missing = FDir.File("missing.gif");
  // Plain text, text under a .gif name and a path with no file behind it must all end in the same
  // message, so the extension alone gets nothing in.
  for (const std::string& file : {text, textNamedGif, missing}) {
    try {
      Proj().AddFile(file);
      ADD_FAILURE() << file << " was accepted";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid file type:\n" + file);
    }
  }
  // A GIF that the decoder cannot read: the decoder's error, no task.
  const std::string broken = FDir.File("broken.gif");
  // The signature is that of a GIF, so the file gets past the type check, but it ends after 13
  // bytes, before any frame.
  apptest::WriteText(broken, std::string("GIF89a\x10\x00\x10\x00\x00\x00\x00", 13));
  EXPECT_THROW(Proj().AddFile(broken), std::exception);
  EXPECT_EQ(Proj().Tasks.Count(), 0);
}

TEST(ScaledSizeTest, FactorsRoundHalvesToEven) {
  struct TCase {
    int SourceW, SourceH, Mode;
    // Matters for smCustom: true returns the task's own size, 77 x 33 here, and false falls back
    // to the source's.
    bool KeepCustom;
    int W, H;
  };
  // Halves go to the even neighbour, so 49.5 and 50.5 both become 50; rounding halves up would
  // make the second 51. A mode that is not in the list, such as 9, gives the source size.
  const TCase cases[] = {
      {100, 75, smQuarter, true, 25, 19},  // 18.75 -> 19
      {100, 75, smHalf, true, 50, 38},     // 37.5 -> 38 (even)
      {99, 75, smHalf, true, 50, 38},      // 49.5 -> 50 (even)
      {101, 77, smHalf, true, 50, 38},     // 50.5 -> 50, 38.5 -> 38
      {10, 10, smQuarter, true, 2, 2},     // 2.5 -> 2
      {14, 14, smQuarter, true, 4, 4},     // 3.5 -> 4
      {100, 75, smOriginal, true, 100, 75},
      {100, 75, smDouble, true, 200, 150},
      {100, 75, smTriple, true, 300, 225},
      {100, 75, smCustom, true, 77, 33},  // the task's own size
      {100, 75, smCustom, false, 100, 75},
      {100, 75, 9, true, 100, 75},
  };
  for (const auto& c : cases) {
    TGSTask task;
    task.SourceWidth = c.SourceW;
    task.SourceHeight = c.SourceH;
    task.Width = 77;
    task.Height = 33;
    const auto [w, h] = ScaledSize(task, c.Mode, c.KeepCustom);
    EXPECT_EQ(w, c.W) << c.SourceW << "x" << c.SourceH << " mode " << c.Mode;
    EXPECT_EQ(h, c.H) << c.SourceW << "x" << c.SourceH << " mode " << c.Mode;
  }
}

// Stops short of RecalcTask: Width and Height are still the source's whatever the size mode, and
// the bit rate is not worked out yet. A test makes its changes first and then calls RecalcTask to
// see the rules at work.
TGSTask SizedTask(int sourceW, int sourceH, TSizeMode sizeMode) {
  TGSTask task;
  task.SourceWidth = sourceW;
  task.SourceHeight = sourceH;
  task.Width = sourceW;
  task.Height = sourceH;
  task.SizeMode = sizeMode;
  SetTaskVideoFormat(task, framvex::vfAVI, framvex::vqHigh, true);
  return task;
}

TEST(RecalcTaskTest, SizeFrameRateAndBitRateRules) {
  const framvex::TVideoOutputInfo avi(framvex::vfAVI);
  {
    // 500 x 380 at half is 250 x 190; the bit rate is that of 252 x 192.
    TGSTask task = SizedTask(500, 380, smHalf);
    RecalcTask(task);
    EXPECT_EQ(task.Width, 250);
    EXPECT_EQ(task.Height, 190);
    EXPECT_EQ(task.VideoBitrate, avi.VBitrate(252, 192, 25, framvex::vqHigh));
    // Each side is rounded up to a multiple of four for the bit rate only, while the task keeps
    // 250 x 190. If both sizes gave the same rate, the check above could not show which one was
    // used.
    EXPECT_NE(task.VideoBitrate, avi.VBitrate(250, 190, 25, framvex::vqHigh)) << "choose sizes that tell them apart";
  }
  {
    // Custom size stays through RecalcTask; Original size again restores the source's.
    TGSTask task = SizedTask(500, 380, smCustom);
    task.Width = 123;
    task.Height = 45;
    RecalcTask(task);
    EXPECT_EQ(task.Width, 123);
    EXPECT_EQ(task.Height, 45);
    // Leaving smCustom drops the typed size: the source's 500 x 380 is still stored in the task,
    // so nothing has to be read again.
    task.SizeMode = smOriginal;
    RecalcTask(task);
    EXPECT_EQ(task.Width, 500);
    EXPECT_EQ(task.Height, 380);
  }
  {
    // Custom quality keeps the user's bit rate.
    TGSTask task = SizedTask(500, 380, smOriginal);
    task.VideoQuality = framvex::vqCustom;
    task.VideoBitrate = 4321;
    RecalcTask(task);
    EXPECT_EQ(task.VideoBitrate, 4321);
  }
  struct TFpsCase {
    framvex::TVideoFormat Format;
    int Expected;
  };
  // All three start from 12 fps. MPEG2TS turns it into 30 and MPEG2PS into 25, while AVI keeps it.
  for (const auto& c : {TFpsCase{framvex::vfMPEG2TS, 30}, TFpsCase{framvex::vfMPEG2PS, 25}, TFpsCase{framvex::vfAVI, 12}}) {
    TGSTask task = SizedTask(320, 240, smOriginal);
    task.VideoFormat = c.Format;
    task.FPS = 12;
    RecalcTask(task);
    EXPECT_EQ(task.FPS, c.Expected) << static_cast<int>(c.Format);
    // Computed with the corrected frame rate, so RecalcTask has to settle FPS before the bit rate;
    // the other way round would use 12.
    EXPECT_EQ(task.VideoBitrate, framvex::TVideoOutputInfo(c.Format).VBitrate(320, 240, c.Expected, framvex::vqHigh));
  }
}

TEST(SetTaskVideoFormatTest, TakesTheFormatFactsAndLeavesTheBitRate) {
  TGSTask task;
  task.FPS = 13;
  task.VideoBitrate = 999;
  // The last argument says whether the format's frame rate is taken: false keeps 13, true gives 25
  // below. The bit rate stays at 999, so a caller that wants it to fit the new format has to call
  // RecalcTask afterwards.
  SetTaskVideoFormat(task, framvex::vfAVI, framvex::vqLow, false);
  EXPECT_EQ(task.FPS, 13);
  EXPECT_EQ(task.VideoBitrate, 999);
  EXPECT_EQ(task.VideoQuality, framvex::vqLow);
  EXPECT_EQ(task.VideoCodec, framvex::TVideoOutputInfo(framvex::vfAVI).DefVideoEncoder());
  SetTaskVideoFormat(task, framvex::vfAVI, framvex::vqLow, true);
  EXPECT_EQ(task.FPS, 25);
  EXPECT_EQ(FormatExt(task), ".avi");
}

TEST_F(GSTaskTest, ApplyDefaultsUsesTheStoredDefaultsAndRenamesWhenAsked) {
  const std::string gif = FDir.File("clip.gif");
  apptest::WriteAnimatedGif(gif, 64, 48, 2);
  TGSTask& a = Proj().AddFile(gif);
  // Adding the same file twice makes two tasks. The reference to the first stays good, because the
  // list holds each task through its own pointer.
  TGSTask& b = Proj().AddFile(gif);
  a.OutputTitle = "mine";
  // RecalcTask is left out here, so the half width of 32 checked below can come only from
  // ApplyDefaults recomputing the size.
  b.SizeMode = smHalf;
  FConfig.SetDefOutputDir("/videos/");
  FConfig.SetDefUseInputDir(false);
  FConfig.SetDefImageFormat(framvex::gitBMP);
  FConfig.SetDefImageQuality(42);
  FConfig.SetDefVideoQuality(framvex::vqCustom);
  FConfig.SetDefVideoBitrate(555000);
  FConfig.SetDefOutputSuffix("_s");

  // With false the titles stay as typed, and the folder settings go into the project itself.
  Proj().ApplyDefaults(false);
  EXPECT_EQ(Proj().OutputFolder, "/videos/");
  EXPECT_FALSE(Proj().UseInputFolder);
  EXPECT_EQ(a.OutputTitle, "mine");
  const framvex::TVideoOutputInfo avi(framvex::vfAVI);
  for (const TGSTask* task : {&a, &b}) {
    EXPECT_EQ(task->ImageFormat, framvex::gitBMP);
    EXPECT_EQ(task->ImageQuality, 42);
    EXPECT_EQ(task->VideoFormat, framvex::vfAVI);
    EXPECT_EQ(task->VideoCodec, avi.DefVideoEncoder());
    EXPECT_EQ(task->FPS, framvex::DefFPSValue(avi));
    EXPECT_EQ(task->VideoBitrate, 555000);
  }
  EXPECT_EQ(b.Width, 32) << "the size follows the task's size choice";

  FConfig.SetDefVideoQuality(framvex::vqLow);
  Proj().ApplyDefaults(true);
  // Rebuilt from the input's name and the suffix, so the typed "mine" is gone.
  EXPECT_EQ(a.OutputTitle, "clip_s");
  // Away from vqCustom the stored 555000 no longer counts, and the rate comes from the size and
  // frame rate again.
  EXPECT_EQ(a.VideoBitrate, avi.VBitrate(64, 48, a.FPS, framvex::vqLow));
}

// A settings file of another edition may store a format this one does not offer: applying
// the defaults must not give the tasks that format.
TEST_F(GSTaskTest, ApplyDefaultsFallsBackFromAFormatNotOffered) {
  const std::string gif = FDir.File("clip.gif");
  apptest::WriteAnimatedGif(gif, 64, 48, 2);
  TGSTask& task = Proj().AddFile(gif);
  const framvex::TVideoOutputInfo avi(framvex::vfAVI);
  // The first three are formats the engine knows and the product does not offer. The last is a
  // bare number, such as a settings file can hold.
  for (const auto stored : {framvex::vfMKV, framvex::vfMP4, framvex::vfSWF, static_cast<framvex::TVideoFormat>(200)}) {
    FConfig.SetDefVideoFormat(stored);
    Proj().ApplyDefaults(false);
    EXPECT_EQ(task.VideoFormat, ProductFormats().front()) << int(stored);
    // The codec and the extension are checked as well, since falling back in VideoFormat alone
    // would leave them at odds with it.
    EXPECT_EQ(task.VideoCodec, avi.DefVideoEncoder()) << int(stored);
    EXPECT_EQ(FormatExt(task), ".avi") << int(stored);
  }
}

TEST_F(GSTaskTest, ApplyToAllCopiesSettingsButNotWhatBelongsToEachTask) {
  const std::string big = FDir.File("big.gif");
  const std::string small = FDir.File("small.gif");
  apptest::WriteAnimatedGif(big, 200, 100, 2);
  apptest::WriteAnimatedGif(small, 40, 20, 2);
  TGSTask& source = Proj().AddFile(big);
  TGSTask& plain = Proj().AddFile(small);
  TGSTask& custom = Proj().AddFile(small);
  // Its own 11 x 7 must give way in the first pass, where the source asks for half size, and would
  // survive only under a custom size choice.
  custom.SizeMode = smCustom;
  custom.Width = 11;
  custom.Height = 7;
  plain.Checked = false;
  plain.BackColor = 0x123456;
  plain.OutputTitle = "keep";

  source.SizeMode = smHalf;
  RecalcTask(source);
  source.FPS = 15;
  source.AutoBackColor = true;
  source.BackColor = 0xABCDEF;
  source.ImageFormat = framvex::gitJPEG;
  source.ImageQuality = 33;
  source.AudioFile = "/music/a.mp3";
  source.LoopAudio = false;
  source.Speed = 1.5;
  source.VideoCodec = "libxvid";
  source.VideoQuality = framvex::vqLow;
  // No computed rate would come out as 1, so a plain copy of this field would show in the check on
  // plain.
  source.VideoBitrate = 1;
  source.AudioCodec = "mp2";
  source.AudioBitrate = 96000;
  source.AudioChannels = 1;
  source.AudioSampleRate = 22050;
  source.LoopMode = lmTimes;
  source.LoopTimes = 3;
  source.LoopDuration = 5 * framvex::Unit_Nano;

  Proj().ApplyToAll(source);
  const framvex::TVideoOutputInfo avi(framvex::vfAVI);
  EXPECT_EQ(plain.SizeMode, smHalf);
  // Half of this task's own 40 x 20, not the source's 100 x 50: the choice is copied and the size
  // worked out for each task.
  EXPECT_EQ(plain.Width, 20);
  EXPECT_EQ(plain.Height, 10);
  EXPECT_EQ(custom.SizeMode, smHalf) << "the size choice is copied";
  EXPECT_EQ(plain.BackColor, 0x123456u) << "the background stays while the source takes the GIF's own";
  EXPECT_EQ(plain.FPS, 15);
  EXPECT_EQ(plain.ImageFormat, framvex::gitJPEG);
  EXPECT_EQ(plain.ImageQuality, 33);
  EXPECT_EQ(plain.AudioFile, "/music/a.mp3");
  EXPECT_FALSE(plain.LoopAudio);
  EXPECT_EQ(plain.Speed, 1.5);
  EXPECT_EQ(plain.VideoCodec, "libxvid");
  EXPECT_EQ(plain.VideoQuality, framvex::vqLow);
  EXPECT_EQ(plain.VideoBitrate, avi.VBitrate(20, 12, 15, framvex::vqLow)) << "recomputed, not copied";
  EXPECT_EQ(plain.AudioCodec, "mp2");
  EXPECT_EQ(plain.AudioBitrate, 96000);
  EXPECT_EQ(plain.AudioChannels, 1);
  EXPECT_EQ(plain.AudioSampleRate, 22050);
  EXPECT_EQ(plain.LoopMode, lmTimes);
  EXPECT_EQ(plain.LoopTimes, 3);
  EXPECT_EQ(plain.LoopDuration, 5 * framvex::Unit_Nano);
  EXPECT_EQ(plain.InputFile, small);
  EXPECT_EQ(plain.OutputTitle, "keep");
  EXPECT_FALSE(plain.Checked);
  EXPECT_EQ(plain.SourceWidth, 40);
  EXPECT_EQ(source.Width, 100) << "the source itself is untouched";

  // With the source's own colour and Custom quality, both are copied too.
  // A custom size choice lets every task keep its own size.
  source.AutoBackColor = false;
  source.VideoQuality = framvex::vqCustom;
  source.VideoBitrate = 2222000;
  source.SizeMode = smCustom;
  // Set again, because the first pass turned this task to half size, 20 x 10.
  custom.Width = 11;
  custom.Height = 7;
  Proj().ApplyToAll(source);
  EXPECT_EQ(plain.BackColor, 0xABCDEFu);
  EXPECT_FALSE(plain.AutoBackColor);
  EXPECT_EQ(plain.VideoBitrate, 2222000);
  EXPECT_EQ(custom.Width, 11);
  EXPECT_EQ(custom.Height, 7);
  // Left from the first pass: with smCustom copied, a task keeps whatever size it had.
  EXPECT_EQ(plain.Width, 20);
}

// Builds a project of tasks named a, b, c ... without reading files.
void AddNamedTasks(TGSProj& proj, const std::string& names) {
  for (char name : names) {
    auto task = std::make_unique<TGSTask>();
    task->InputFile = std::string("/in/") + name + ".gif";
    task->OutputTitle = std::string(1, name);
    task->Checked = true;
    // The list takes ownership, so the task is reached through proj.Tasks from here on.
    proj.Tasks.Add(std::move(task));
  }
}

// The titles are single letters, so joining them spells the list's order, as in "cab".
std::string Order(const TGSProj& proj) {
  std::string order;
  for (int i = 0; i < proj.Tasks.Count(); ++i) order += proj.Tasks.Items(i)->OutputTitle;
  return order;
}

TEST_F(GSTaskTest, CheckedTaskCountsOnlyCheckedTasks) {
  struct TCase {
    const char* Checked;  // one letter per task: x checked, - not
    int N;
    const char* Expected;  // title, or "" for none
  };
  // N counts among the checked tasks and starts at 0: in "x-x", 1 means the third task in the
  // list. A number past the last checked task gives null and does not throw.
  const TCase cases[] = {{"x-x", 0, "a"}, {"x-x", 1, "c"}, {"x-x", 2, ""}, {"--x", 0, "c"},
                         {"---", 0, ""},  {"xxx", 2, "c"}, {"", 0, ""}};
  for (const auto& c : cases) {
    TGSProj proj(FConfig, {});
    // One task per mark, so the empty string tests a project with no tasks at all.
    AddNamedTasks(proj, std::string("abc").substr(0, std::string(c.Checked).size()));
    for (int i = 0; i < proj.Tasks.Count(); ++i) proj.Tasks.Items(i)->Checked = c.Checked[i] == 'x';
    const TGSTask* task = proj.CheckedTask(c.N);
    // Null is shown as an empty title, which cannot be mistaken for a task, since each task here
    // has a one-letter title.
    EXPECT_EQ(task ? task->OutputTitle : "", c.Expected) << c.Checked << " " << c.N;
  }
}

TEST_F(GSTaskTest, MoveSelectedMovesMarkedBlocksAndStopsAtTheEnds) {
  struct TCase {
    const char* Selected;  // x marked
    bool Down;
    const char* Expected;
  };
  // "xx--" down shows why the move starts at the end it heads for: b passes c, giving acbd, then a
  // passes c, giving cabd, and the block stays together. With "--xx" down, d has nowhere to go and
  // c must not jump over it, so neither moves.
  const TCase cases[] = {
      {"--xx", true, "abcd"},   // the last two: nothing moves
      {"x-x-", true, "badc"},   // tasks 1 and 3 of 4 both move down
      {"xx--", true, "cabd"},   // a block moves as a whole
      {"x---", false, "abcd"},  // the first cannot move up
      {"-x-x", false, "badc"},
      {"--xx", false, "acdb"},
      {"----", true, "abcd"},
      {"xxxx", false, "abcd"},
  };
  for (const auto& c : cases) {
    TGSProj proj(FConfig, {});
    AddNamedTasks(proj, "abcd");
    for (int i = 0; i < 4; ++i) proj.Tasks.Items(i)->Selected = c.Selected[i] == 'x';
    if (c.Down)
      proj.Tasks.MoveSelectedDown();
    else
      proj.Tasks.MoveSelectedUp();
    EXPECT_EQ(Order(proj), c.Expected) << c.Selected << (c.Down ? " down" : " up");
  }
}

TEST_F(GSTaskTest, ListNeighboursExchangeAndMarks) {
  TGSProj proj(FConfig, {});
  AddNamedTasks(proj, "abc");
  TGSTaskList& list = proj.Tasks;
  // Is in no list, so it has no neighbours; asking for them must give null, just as at either end.
  TGSTask outsider;
  EXPECT_EQ(list.NextOf(list.Items(0)), list.Items(1));
  EXPECT_EQ(list.NextOf(list.Items(2)), nullptr);
  EXPECT_EQ(list.PriorOf(list.Items(0)), nullptr);
  EXPECT_EQ(list.PriorOf(list.Items(2)), list.Items(1));
  EXPECT_EQ(list.NextOf(&outsider), nullptr);
  EXPECT_EQ(list.PriorOf(&outsider), nullptr);
  list.Exchange(0, 2);
  EXPECT_EQ(Order(proj), "cba");
  list.Items(1)->Selected = true;
  list.Items(2)->Focused = true;
  // Clears both kinds of mark on every task, though each was set on a different one.
  list.ClearMarks();
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_FALSE(list.Items(i)->Selected);
    EXPECT_FALSE(list.Items(i)->Focused);
  }
  // The list reads c, b, a after the exchange, so this takes out b.
  list.Remove(list.Items(1));
  EXPECT_EQ(Order(proj), "ca");
  // A bad index throws, whereas NextOf and PriorOf answer null when there is no neighbour.
  EXPECT_THROW(list.Items(5), std::exception);
}

TEST_F(GSTaskTest, FindTaskComparesNamesAsTheFileSystemDoes) {
  fs::create_directory(FDir.File("in"));
  const std::string lower = FDir.File("in/a.gif");
  const std::string upper = FDir.File("in/A.GIF");
  apptest::WriteAnimatedGif(lower, 8, 8, 1);
  // Makes a second file only where the file system tells upper from lower case. Elsewhere it would
  // overwrite a.gif, and the lookup of the upper-case name would rightly find the task.
  apptest::WriteAnimatedGif(upper, 8, 8, 1);
  const std::string link = FDir.File("link.gif");
  fs::create_symlink(lower, link);
  TGSTask& task = Proj().AddFile(lower);
  // With no file on disk there is nothing for the file system to compare, so the spelling decides:
  // Gone.gif is found and gone.gif is not.
  auto ghost = std::make_unique<TGSTask>();
  ghost->InputFile = FDir.File("in/Gone.gif");  // no such file any more
  TGSTask& gone = Proj().Tasks.Add(std::move(ghost));
  struct TCase {
    std::string Name;
    const TGSTask* Expected;
  };
  // Other spellings of the path and a symbolic link lead to the same file and so to the same task,
  // which comparing the strings would miss.
  const TCase cases[] = {
      {lower, &task},
      {FDir.File("in/./a.gif"), &task},
      {FDir.File("in/../in/a.gif"), &task},
      {link, &task},
      // This file system tells case apart: A.GIF is another file.
      {upper, nullptr},
      {FDir.File("in/Gone.gif"), &gone},
      {FDir.File("in/gone.gif"), nullptr},
      {FDir.File("in/other.gif"), nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(Proj().FindTask(c.Name), c.Expected) << c.Name;
}

TEST_F(GSTaskTest, OutputFolderAndFileName) {
  TGSProj proj(FConfig, {});
  AddNamedTasks(proj, "a");
  TGSTask& task = *proj.Tasks.Items(0);
  task.VideoFormat = framvex::vfAVI;
  task.OutputTitle = "clip";
  proj.UseInputFolder = true;
  // Taken from the input path "/in/a.gif" up to and including its last slash. The full name is
  // then folder, title and extension in a row: "/in/", "clip" and ".avi".
  EXPECT_EQ(proj.OutputFolderOf(task), "/in/");
  EXPECT_EQ(proj.OutputFileName(task), "/in/clip.avi");
  proj.UseInputFolder = false;
  proj.OutputFolder = "/out/";
  EXPECT_EQ(proj.OutputFileName(task), "/out/clip.avi");
  proj.OutputFolder.clear();
  EXPECT_EQ(proj.OutputFileName(task), "clip.avi") << "relative to the current folder";
}

TEST(VideoFormatHelpersTest, ExtensionsAndTheFormatsOnOffer) {
  // Upper and lower case are treated alike, but the dot is needed: ".AVI" is found and "avi" gives
  // vfNone. ".mpg" stands for the transport stream, not the program stream.
  const std::pair<const char*, framvex::TVideoFormat> cases[] = {
      {".avi", framvex::vfAVI}, {".AVI", framvex::vfAVI},     {".mp4", framvex::vfMP4}, {".wmv", framvex::vfWMV},
      {".mkv", framvex::vfMKV}, {".Flv", framvex::vfFLV},     {".mov", framvex::vfMOV}, {".mpg", framvex::vfMPEG2TS},
      {".gif", vfNone},         {"", vfNone},                 {"avi", vfNone}};
  for (const auto& [ext, format] : cases) EXPECT_EQ(VideoFormatFromExt(ext), format) << ext;
  // Pins the number, so a change in its value shows here.
  EXPECT_EQ(static_cast<int>(vfNone), 38);
  EXPECT_TRUE(IsFormatAllowed(framvex::vfAVI));
  // Knowing an extension is not the same as offering the format: ".mp4" maps to vfMP4 above, and
  // the format is refused here.
  for (auto format : {framvex::vfMP4, framvex::vfWMV, framvex::vfMKV, vfNone}) EXPECT_FALSE(IsFormatAllowed(format));
  // The list must not be empty, because the fallback for a stored format that is not offered is
  // its first entry.
  EXPECT_EQ(ProductFormats(), std::vector<framvex::TVideoFormat>{framvex::vfAVI});
}

}  // namespace
}  // namespace tolbex
