/*
 * Checks the export of a GIF as a numbered series of BMP, PNG or JPEG files: names, pixels,
 * transparency, progress messages, and what is on disk after a failure or a cancel. Tests of the
 * pixels load the written files and compare them with a separate TGifCompositor stepped to the
 * same frame, or with letter pictures. Most runs go through RunGifSeries; the cancel and failure
 * tests run a TConvertThreadV with a dispatcher installed. File numbers start at 1, while frame
 * indices and painter calls start at 0.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>

#include "EngineTestSupport.h"
#include "framvex/ConvertThread.h"
#include "framvex/GifCompositor.h"
#include "framvex/graphics/ImageIO.h"
#include "framvex/util/MainThreadDispatcher.h"
#include "ImageTestSupport.h"
#include "TestSupport.h"
#include "util/ThreadPool.h"
#include "util/ThreadPoolFaultHook.h"
#include "VideoProbe.h"

using namespace framvex;
using namespace testsupport;
using namespace imagetest;
using namespace enginetest;

namespace {

using TPairs = std::vector<std::pair<uint64_t, int64_t>>;

TGifLayout Solids(int count, int width = 2, int height = 2) { return SolidAnimation(width, height, count, 10, 0); }

// Pads with zeros on the left, so 7 with 2 digits gives 07. A number that is already long enough
// stays whole: the max keeps the count from going negative, which would turn into a huge size
// after the cast.
std::string Padded(int number, int digits) {
  std::string s = std::to_string(number);
  return std::string(static_cast<size_t>(std::max(0, digits - static_cast<int>(s.size()))), '0') + s;
}

std::string Ext(TGPImageType format) { return format == gitBMP ? ".bmp" : format == gitPNG ? ".png" : ".jpg"; }

// Mean absolute difference of the RGB of two pictures over a rectangle.
double MeanDifference(const TBitmap& a, const TBitmap& b, int left, int top, int width, int height) {
  // Each bitmap is stepped by its own pixel size, so 24-bit and 32-bit pictures can be mixed. The
  // mean suits JPEG, where single pixels may be well off although the area is right. The rectangle
  // must lie within both pictures and must not be empty.
  double sum = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x)
      for (int c = 0; c < 3; ++c)
        sum += std::abs(a.ScanLine(y)[x * a.BytesPerPixel() + c] - b.ScanLine(y)[x * b.BytesPerPixel() + c]);
  return sum / (3.0 * width * height);
}

}  // namespace

TEST(ImageSeries, NamesCarryTheDigitsOfTheFrameCount) {
  // The number of frames sets the width of the numbers: 9 frames need one digit, 10 need two and
  // 100 need three. An empty prefix leaves just the number.
  struct Case {
    int frames;
    std::string prefix;
    TGPImageType format;
    std::string first, last;
  } cases[] = {
      {9, "a_", gitPNG, "a_1.png", "a_9.png"},
      {10, "a_", gitPNG, "a_01.png", "a_10.png"},
      {12, "anim_", gitPNG, "anim_01.png", "anim_12.png"},
      {100, "a_", gitPNG, "a_001.png", "a_100.png"},
      {10, "", gitJPEG, "01.jpg", "10.jpg"},
      {9, "b-", gitBMP, "b-1.bmp", "b-9.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    TTempDir dir;
    MakeGif(dir.File("anim.gif"), Solids(c.frames));
    ASSERT_EQ(RunGifSeries(SeriesTask(dir.File("anim.gif"), dir.File("out/"), c.format, c.prefix)), "");
    // Cuts at the first dot, so a prefix in the table must not contain one.
    const std::string ext = c.first.substr(c.first.find('.'));
    const int digits = static_cast<int>(std::to_string(c.frames).size());
    std::vector<std::string> expected;
    for (int i = 1; i <= c.frames; ++i) expected.push_back(c.prefix + Padded(i, digits) + ext);
    std::sort(expected.begin(), expected.end());
    const std::vector<std::string> names = FolderNames(dir.File("out"));
    EXPECT_EQ(names, expected);
    // The literal names are looked up as well, so a mistake in the padding done by this test
    // cannot hide the same mistake in the export. The binary search needs the list to be sorted.
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), c.first));
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), c.last));
  }
}

TEST(ImageSeries, ZeroSizeFramesLeaveGapsAndProgressFollowsPositions) {
  // Progress is the position in the GIF, not the count of files written: with the third of five
  // frames empty, the steps are 20, 40, 80, 100, and g_3.png is left out without renumbering. With
  // eight frames the first is 12.5 percent, rounded to 12, and the third 37.5, rounded to 38.
  struct Case {
    const char* name;
    int frames;
    std::vector<int> empty;
    std::vector<std::string> files;
    std::vector<int64_t> progress;
  } cases[] = {
      {"third of five empty", 5, {2}, {"g_1.png", "g_2.png", "g_4.png", "g_5.png"}, {20, 40, 80, 100}},
      {"halves round to even", 8, {},
       {"g_1.png", "g_2.png", "g_3.png", "g_4.png", "g_5.png", "g_6.png", "g_7.png", "g_8.png"},
       {12, 25, 38, 50, 62, 75, 88, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    TGifLayout design = Solids(c.frames, 4, 4);
    for (int i : c.empty) design.Frames[static_cast<size_t>(i)] = SolidFrame(0, 0, 0, 0, 1);
    if (c.frames == 5) design.Frames[3] = SolidFrame(1, 1, 2, 2, 4);  // drawn over frame 1, across the gap
    MakeGif(dir.File("g.gif"), design);
    TRecordingTarget target;
    TConfigFlagV config;
    config.Handle = &target;
    ASSERT_EQ(RunGifSeries(SeriesTask(dir.File("g.gif"), dir.File("out/"), gitPNG, "g_"), config), "");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"g.gif", "out"}));
    const std::vector<std::string> names = FolderNames(dir.File("out"));
    EXPECT_EQ(names, c.files);
    if (c.frames == 5) {
      // The white around the blue square comes from frame 1, so the empty frame 2 must neither
      // clear nor replace what was composed before it.
      EXPECT_EQ(AlphaLetters(LoadGPImage(dir.File("out/g_4.png"))), "wwww|wbbw|wbbw|wwww");
    }

    // Progress per written image, then the task-done message, nothing else.
    std::vector<std::pair<uint32_t, int64_t>> expected;
    for (int64_t p : c.progress) expected.emplace_back(WM_GIF_PROGRESS, p);
    expected.emplace_back(WM_GIF_DONE, 0);
    std::vector<std::pair<uint32_t, int64_t>> sequence;
    // The whole sequence is compared in order, so a progress message that came late, twice or
    // after the done message would fail the test.
    for (const TMessage& m : target.Messages()) sequence.emplace_back(m.Msg, m.LParam);
    EXPECT_EQ(sequence, expected);
    for (const auto& [w, l] : target.Of(WM_GIF_PROGRESS)) EXPECT_EQ(w, 0x10000u);
    EXPECT_EQ(target.Of(WM_GIF_DONE), (TPairs{{1, 0}}));
  }
}

// Alpha is 0 exactly where the composed picture is transparent, 255 elsewhere.
TEST(ImageSeries, PngAlphaIsTheComposedTransparency) {
  constexpr uint8_t kRed = 2, kGreen = 3, kBlue = 4, kWhite = 1, kClear = 7;
  // Builds a frame from explicit pixels, which replace the fill of SolidFrame and must number w *
  // h. A frame that is not transparent gets index -1, which no pixel can match.
  auto frame = [](int l, int t, int w, int h, std::vector<uint8_t> pixels, int disposal, bool transparent) {
    TGifFrameLayout f = SolidFrame(l, t, w, h, 0);
    f.Pixels = std::move(pixels);
    f.Disposal = disposal;
    f.TransparentIndex = transparent ? kClear : -1;
    return f;
  };
  // In the first case the green pixel has disposal 2, so it is a hole again in the third picture.
  // The last frame has no transparent index, which makes the whole picture opaque: the holes then
  // show the blue background, as in wwbb.
  struct Case {
    const char* name;
    std::vector<TGifFrameLayout> frames;
    std::vector<std::string> pictures;
  } cases[] = {
      {"holes, disposal to the background, then an opaque frame",
       {frame(1, 1, 2, 2, {kRed, kClear, kRed, kRed}, 0, true), frame(0, 0, 1, 1, {kGreen}, 2, true),
        frame(3, 3, 1, 1, {kWhite}, 0, true), frame(0, 0, 2, 1, {kWhite, kWhite}, 0, false)},
       {"....|.r..|.rr.|....", "g...|.r..|.rr.|....", "....|.r..|.rr.|...w", "wwbb|brbb|brrb|bbbw"}},
      {"an opaque first frame that covers part of the picture",
       {frame(1, 1, 2, 2, {kRed, kRed, kRed, kRed}, 0, false)}, {"bbbb|brrb|brrb|bbbb"}},
      {"restore to previous brings the holes back",
       {frame(0, 0, 2, 2, {kRed, kClear, kClear, kRed}, 0, true), frame(0, 0, 4, 4, std::vector<uint8_t>(16, kWhite), 3, false),
        frame(3, 0, 1, 1, {kGreen}, 0, true)},
       {"r...|.r..|....|....", "wwww|wwww|wwww|wwww", "r..g|.r..|....|...."}},
      // The opaque frame makes the whole picture opaque while it shows; restoring what was
      // there before it brings the transparency outside its rectangle back too.
      {"restore to previous after an opaque frame smaller than the picture",
       {frame(0, 0, 2, 2, {kRed, kRed, kRed, kRed}, 0, true), frame(2, 2, 2, 2, {kWhite, kWhite, kWhite, kWhite}, 3, false),
        frame(0, 0, 1, 1, {kGreen}, 0, true)},
       {"rr..|rr..|....|....", "rrbb|rrbb|bbww|bbww", "gr..|rr..|....|...."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    TGifLayout design;
    design.Width = 4;
    design.Height = 4;
    design.BackgroundIndex = kBlue;
    design.GlobalPalette = TestPalette(8);
    design.Frames = c.frames;
    MakeGif(dir.File("t.gif"), design);
    ASSERT_EQ(RunGifSeries(SeriesTask(dir.File("t.gif"), dir.Path(), gitPNG, "t_")), "");
    TGIFImage gif;
    gif.LoadFromFile(dir.File("t.gif"));
    // Uses the background colour of the GIF itself, as the export does by default. Otherwise the
    // opaque frames would differ wherever no frame has drawn.
    TGifCompositor comp(gif, gif.GetBackgroundColorEx());
    for (size_t i = 0; i < c.pictures.size(); ++i) {
      const TBitmap png = LoadGPImage(dir.File("t_" + std::to_string(i + 1) + ".png"));
      EXPECT_EQ(AlphaLetters(png), c.pictures[i]) << "frame " << i;
      comp.ComposeTo(static_cast<int>(i));
      // Pixels set in the mask are left out, because the colour stored under a transparent pixel
      // has no meaning; their alpha was checked by the letters above.
      EXPECT_EQ(RgbDifference(png, comp.Picture(), &comp.Mask()), "") << "frame " << i;
    }
  }
}

TEST(ImageSeries, JpegQualityTakesEffect) {
  TTempDir dir;
  TGifLayout design;
  design.Width = 64;
  design.Height = 48;
  // Greys with fine detail: the quality, not the halved chroma, decides how close JPEG gets.
  for (int i = 0; i < 64; ++i) design.GlobalPalette.push_back({static_cast<uint8_t>(i * 4), static_cast<uint8_t>(i * 4), static_cast<uint8_t>(i * 4)});
  for (int f = 0; f < 3; ++f) {
    TGifFrameLayout frame = SolidFrame(0, 0, 64, 48, 0);
    // The square of x makes the stripes finer towards the right, and f * 7 shifts them from frame
    // to frame. The remainder keeps the index within the 64 greys.
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) frame.Pixels[static_cast<size_t>(y) * 64 + x] = static_cast<uint8_t>((x * x / 8 + y * 3 + f * 7) % 64);
    design.Frames.push_back(frame);
  }
  MakeGif(dir.File("q.gif"), design);
  TGIFImage gif;
  gif.LoadFromFile(dir.File("q.gif"));
  TGifCompositor comp(gif, gif.GetBackgroundColorEx());
  TConvertFlagV low = SeriesTask(dir.File("q.gif"), dir.File("low/"), gitJPEG, "q_");
  low.ImageQuality = 30;
  TConvertFlagV high = SeriesTask(dir.File("q.gif"), dir.File("high/"), gitJPEG, "q_");
  high.ImageQuality = 95;
  ASSERT_EQ(RunGifSeries(low), "");
  ASSERT_EQ(RunGifSeries(high), "");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string name = "q_" + std::to_string(i + 1) + ".jpg";
    // Two signs that the setting reaches the encoder: the file grows, and below the picture comes
    // at least 3 dB closer to the composed frame.
    EXPECT_GT(std::filesystem::file_size(dir.File("high/" + name)), std::filesystem::file_size(dir.File("low/" + name)));
    comp.ComposeTo(i);
    const auto truth = ToRgb24(comp.Picture());
    const double lowPsnr = Psnr(ToRgb24(LoadGPImage(dir.File("low/" + name))), truth);
    const double highPsnr = Psnr(ToRgb24(LoadGPImage(dir.File("high/" + name))), truth);
    EXPECT_GT(highPsnr, lowPsnr + 3) << lowPsnr << " " << highPsnr;
  }
}

// The painter draws over every image; where it did not paint, the image is the composed frame,
// PNG transparency included.
TEST(ImageSeries, PainterDrawsOnEveryFormat) {
  constexpr uint8_t kRed = 2, kGreen = 3, kBlue = 4, kClear = 7;
  const TColor yellow = RGBColor(255, 255, 0);
  // 16 x 16 quarters, one JPEG block each: painted, background (transparent), green, red.
  TGifLayout design;
  design.Width = 32;
  design.Height = 32;
  design.BackgroundIndex = kBlue;
  design.GlobalPalette = TestPalette(8);
  TGifFrameLayout first = SolidFrame(0, 0, 32, 32, kClear);
  first.TransparentIndex = kClear;
  for (int y = 16; y < 32; ++y)
    for (int x = 16; x < 32; ++x) first.Pixels[static_cast<size_t>(y) * 32 + x] = kRed;
  TGifFrameLayout second = SolidFrame(0, 16, 16, 16, kGreen);
  second.TransparentIndex = kClear;
  // The third frame has no size, so it gets neither a file nor a painter call. The fourth shows
  // that the numbering goes on past it.
  design.Frames = {first, second, SolidFrame(0, 0, 0, 0, kRed), second};
  TTempDir dir;
  MakeGif(dir.File("p.gif"), design);
  TGIFImage gif;
  gif.LoadFromFile(dir.File("p.gif"));

  // The size of the drawing surface is recorded next to the size passed to the painter, since the
  // two could disagree.
  struct Call { int w, h, frame, count, surfaceW, surfaceH; bool operator==(const Call&) const = default; };
  for (TGPImageType format : {gitBMP, gitPNG, gitJPEG}) {
    SCOPED_TRACE(format);
    std::vector<Call> calls;
    TConfigFlagV config;
    config.CustomDraw = [&](TGPGraphics& g, int w, int h, int frame, int count) {
      calls.push_back({w, h, frame, count, g.Width(), g.Height()});
      g.FillRect(0, 0, 16, 16, yellow);
    };
    const std::string folder = dir.File("out" + std::to_string(format) + "/");
    ASSERT_EQ(RunGifSeries(SeriesTask(dir.File("p.gif"), folder, format, "p_"), config), "");
    // The calls are for frames 0, 1 and 3, but the count stays 4: it is the number of frames in
    // the GIF, not of images written.
    EXPECT_EQ(calls, (std::vector<Call>{{32, 32, 0, 4, 32, 32}, {32, 32, 1, 4, 32, 32}, {32, 32, 3, 4, 32, 32}}));

    TBitmap painted(32, 32, TPixelFormat::pf24bit);
    painted.Fill(yellow);
    // The two masks complement each other: outside skips the painted quarter, inside skips all but
    // that quarter. Together they cover the image once.
    TMask outside(32, 32, 0);  // 0 = compare
    outside.FillRect(0, 0, 16, 16, 1);
    TMask inside(32, 32, 1);
    inside.FillRect(0, 0, 16, 16, 0);
    TGifCompositor comp(gif, gif.GetBackgroundColorEx());
    for (int i : {0, 1, 3}) {
      SCOPED_TRACE(i);
      const TBitmap image = LoadGPImage(folder + "p_" + std::to_string(i + 1) + Ext(format));
      comp.ComposeTo(i);
      // JPEG cannot be compared exactly, so three areas are averaged: the painted quarter, the
      // right half and the lower left quarter. Their borders lie on multiples of 16, which keeps
      // the loss in one from spreading into the next.
      if (format == gitJPEG) {
        EXPECT_LT(MeanDifference(image, painted, 0, 0, 16, 16), 6);
        EXPECT_LT(MeanDifference(image, comp.Picture(), 16, 0, 16, 32), 6);
        EXPECT_LT(MeanDifference(image, comp.Picture(), 0, 16, 16, 16), 6);
        continue;
      }
      EXPECT_EQ(RgbDifference(image, painted, &inside), "");
      if (format == gitBMP) {
        EXPECT_EQ(RgbDifference(image, comp.Picture(), &outside), "");
        continue;
      }
      // PNG: the painted quarter is opaque, the rest keeps the composed alpha.
      std::string wrongAlpha;
      for (int y = 0; y < 32 && wrongAlpha.empty(); ++y) {
        for (int x = 0; x < 32 && wrongAlpha.empty(); ++x) {
          // The painted quarter counts as opaque even though the composed mask calls it
          // transparent; elsewhere the mask decides.
          const bool transparent = (x >= 16 || y >= 16) && comp.Mask().ScanLine(y)[x] != 0;
          if (image.ScanLine(y)[x * 4 + 3] != (transparent ? 0 : 255))
            wrongAlpha = std::to_string(x) + "," + std::to_string(y);
        }
      }
      EXPECT_EQ(wrongAlpha, "") << AlphaLetters(image);
      // A copy of the composed mask with the painted quarter added leaves just the opaque,
      // unpainted pixels to compare.
      TMask compare = comp.Mask();
      compare.FillRect(0, 0, 16, 16, 1);
      EXPECT_EQ(RgbDifference(image, comp.Picture(), &compare), "");
    }
  }
}

TEST(ImageSeries, OutputFolderThatCannotBeMadeFailsClearly) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), Solids(3));
  testsupport::WriteFileBytes(dir.File("afile"), {'k', 'e', 'e', 'p'});
  // Three different obstacles: the path is a file, its parent is a file, or the file system
  // refuses new folders, as /proc does even for root. In the second case the path up to afile is
  // enough for the message to pass.
  struct Case { const char* name; std::string folder; std::string named; } cases[] = {
      {"folder is a file", dir.File("afile/"), dir.File("afile")},
      {"folder under a file", dir.File("afile/sub/"), dir.File("afile")},
      {"folder cannot be created", "/proc/self/tolbex-series/", "/proc/self/tolbex-series"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = RunGifSeries(SeriesTask(dir.File("a.gif"), c.folder, gitPNG, "a_"));
    EXPECT_NE(error.find("Cannot create folder"), std::string::npos) << error;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    // The failed run must not leave part of a folder path behind, and the file in the way keeps
    // its content.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.gif", "afile"}));
    EXPECT_EQ(ReadFileBytes(dir.File("afile")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  }
}

// A name of the series that cannot be written (a folder there) is refused with its name
// before any picture is written; the folder's other files stay.
TEST(ImageSeries, UnwritableNameIsRefusedBeforeAnyPicture) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), Solids(5, 8, 8));
  std::filesystem::create_directories(dir.File("out/a_3.png"));  // a folder where the image should go
  testsupport::WriteFileBytes(dir.File("out/notes.txt"), {'n'});
  const std::string error = RunGifSeries(SeriesTask(dir.File("a.gif"), dir.File("out/"), gitPNG, "a_"));
  EXPECT_EQ(error, "Cannot write \"" + dir.File("out/a_3.png") + "\": Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("out/a_3.png")));
  EXPECT_EQ(ReadFileBytes(dir.File("out/notes.txt")), (std::vector<uint8_t>{'n'}));
  // Neither a_1.png nor a_2.png is there, so the names were checked before the first picture was
  // written, not one by one along the way.
  EXPECT_EQ(FolderNames(dir.File("out/")), (std::vector<std::string>{"a_3.png", "notes.txt"}));
}

// Cancelled from the painter at frame K: every frame composed before the cancel is on disk as a
// whole picture, the run ends with "User Cancel" and reports neither task done nor the end of
// the run. Frames big enough to encode slowly, so the composer runs ahead of the writers.
TEST(ImageSeries, CancelKeepsTheImagesOfTheFramesBeforeIt) {
  constexpr int kFrames = 150, kCancelAt = 40, kSide = 240;
  TTempDir dir;
  TGifLayout design;
  design.Width = kSide;
  design.Height = kSide;
  design.GlobalPalette = TestPalette(128);
  // A fixed seed gives the same noise on each run. Noise compresses badly, which makes the
  // encoding slow, and the upper bits are taken because the low bits of such a generator repeat
  // quickly.
  uint32_t seed = 12345;
  TGifFrameLayout noise = SolidFrame(0, 0, kSide, kSide, 0);
  for (uint8_t& p : noise.Pixels) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<uint8_t>((seed >> 16) % 128);
  }
  for (int i = 0; i < kFrames; ++i) {
    // The changed pixels add up, since noise is the same object throughout. A file that held the
    // picture of another frame could then be told from the right one.
    noise.Pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 128);  // each frame its own
    design.Frames.push_back(noise);
  }
  MakeGif(dir.File("c.gif"), design);

  TRecordingTarget target;
  TConfigFlagV config;
  config.Handle = &target;
  config.Mode = cmImageSerial;
  config.TempDir = dir.Path();
  // The painter has to exist before the thread that it cancels, so it captures this pointer by
  // reference. It is filled in before Start, and so before the painter can run.
  TConvertThreadV* worker = nullptr;
  config.CustomDraw = [&](TGPGraphics&, int, int, int frame, int) {
    if (frame == kCancelAt) worker->Cancel();
  };
  const TConvertFlagV task = SeriesTask(dir.File("c.gif"), dir.File("out/"), gitPNG, "c_");
  std::string errorText;
  {
    // The dispatcher and its scope are declared before the thread, so they are still in place
    // while the thread runs and when it is destroyed.
    TQueueDispatcher dispatcher;
    const TMainThreadDispatcherScope installed(&dispatcher);
    auto thread = std::make_unique<TConvertThreadV>(std::vector<TConvertFlagV>{task}, config);
    worker = thread.get();
    thread->Start();
    thread->WaitForEnd();
    // Copied out before the thread is destroyed, as the checks below run after that.
    errorText = thread->ErrorText();
    thread.reset();
  }
  EXPECT_EQ(errorText, "User Cancel");
  const auto messages = target.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().Msg, WM_GIF_ERROR);
  EXPECT_EQ(messages.back().Text, "User Cancel");
  EXPECT_TRUE(target.Of(WM_GIF_DONE).empty());
  EXPECT_TRUE(target.Of(WM_GIF_FINISH).empty());

  TGIFImage gif;
  gif.LoadFromFile(dir.File("c.gif"));
  TGifCompositor comp(gif, gif.GetBackgroundColorEx());
  const std::vector<std::string> names = FolderNames(dir.File("out"));
  EXPECT_LT(names.size(), static_cast<size_t>(kFrames)) << "the cancel did not stop the series";
  // Frames 0 to 39 came before the cancel, so c_001.png to c_040.png must exist. The file of frame
  // 40 and later ones may exist too, but what is there has to be whole.
  for (int i = 0; i < kCancelAt; ++i) {
    const std::string name = "c_" + Padded(i + 1, 3) + ".png";
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name << " of a frame before the cancel is missing";
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A name such as c_041.png has 9 characters, with the digits at positions 2 to 4. A work file
    // left in the folder would not fit the pattern.
    ASSERT_TRUE(name.size() == 9 && name.rfind("c_", 0) == 0 && name.substr(5) == ".png") << "stray file";
    // The number in the name is one more than the frame index, so c_041.png is compared with frame
    // 40.
    comp.ComposeTo(std::stoi(name.substr(2, 3)) - 1);
    TBitmap image;
    ASSERT_NO_THROW(image = LoadGPImage(dir.File("out/" + name)));
    EXPECT_EQ(RgbDifference(image, comp.Picture()), "");
  }
}

// A series that fails midway keeps the whole pictures before the first one that failed, and
// only those, and its message says which: no number is missing unexplained, and a picture it
// did not reach (or could not write) keeps what it held. The 7th of 12 frames is too big for
// the disk (a file size limit in a child process stands in for the full disk). A cancelled
// series stops the same way, with "User Cancel".
TEST(ImageSeries, AFailedOrCancelledSeriesKeepsAWholePrefixAndSaysSo) {
  struct Case {
    const char* name;
    bool fullDisk;
    bool noMemory;  // at the 7th picture's encoding
    int cancelAt;   // frame index; -1: none
  } cases[] = {{"full disk at the 7th picture", true, false, -1},
               {"out of memory at the 7th picture", false, true, -1},
               {"cancelled at the 4th", false, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    TGifLayout design;
    design.Width = design.Height = 64;
    design.GlobalPalette = TestPalette(128);
    // Plain frames make PNG files well below the size limit, so only the noisy frame set up below
    // can run into it.
    for (int i = 0; i < 12; ++i) design.Frames.push_back(SolidFrame(0, 0, 64, 64, static_cast<uint8_t>(i)));
    uint32_t seed = 99;
    // Index 6 is the 7th frame, which is written as a_07.png.
    for (uint8_t& p : design.Frames[6].Pixels) {
      seed = seed * 1103515245u + 12345u;
      p = static_cast<uint8_t>((seed >> 16) % 128);  // noise: a picture far over the limit
    }
    MakeGif(dir.File("a.gif"), design);
    const std::string out = dir.File("out/");
    std::filesystem::create_directories(out);
    // The three old files meet different fates when the 7th picture fails: a_03.png is replaced,
    // a_07.png must survive the failed write, and a_10.png is not reached. Their 3 bytes later
    // tell them from a real PNG.
    const std::vector<std::string> old = {"a_03.png", "a_07.png", "a_10.png"};
    for (const std::string& name : old) testsupport::WriteFileBytes(out + name, {'o', 'l', 'd'});

    TConfigFlagV config;
    config.Mode = cmImageSerial;
    config.TempDir = dir.File("temp/");
    TConvertThreadV* worker = nullptr;
    config.CustomDraw = [&](TGPGraphics&, int, int, int frame, int) {
      if (frame == c.cancelAt) worker->Cancel();
    };
    // Shared by the three cases, and called in the child process for the full disk. The thread is
    // local, so worker points to it only during the call, which is also the only time the painter
    // runs.
    const auto run = [&] {
      TQueueDispatcher dispatcher;
      const TMainThreadDispatcherScope installed(&dispatcher);
      TConvertThreadV thread({SeriesTask(dir.File("a.gif"), out, gitPNG, "a_")}, config);
      worker = &thread;
      thread.Start();
      thread.WaitForEnd();
      return thread.ErrorText();
    };
    std::string error;
    if (c.fullDisk) {
      int pipeFds[2] = {-1, -1};
      ASSERT_EQ(::pipe(pipeFds), 0);
      // The size limit holds for a whole process and a lowered hard limit cannot simply be raised
      // again, so it is set in a child and the test process keeps its own.
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(pipeFds[0]);
        // By default this signal ends the process when a file grows past the limit. Ignored, it
        // lets the write fail with an error that the conversion can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child's memory is separate, so the text goes back through the pipe, which the file
        // size limit does not affect. The child then leaves with _exit, which runs neither
        // destructors nor exit handlers belonging to the parent's test run.
        const std::string text = run();
        (void)!::write(pipeFds[1], text.data(), text.size());
        ::_exit(0);
      }
      ::close(pipeFds[1]);
      char buffer[512];
      // The read returns 0 only when no write end is open, so the parent has to close its own
      // before this loop. Reading comes before the wait so that the child cannot block on a full
      // pipe.
      for (ssize_t n = 0; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<size_t>(n));
      ::close(pipeFds[0]);
      int status = 0;
      ::waitpid(child, &status, 0);
    } else if (c.noMemory) {
      // The 7th job to reach the hook fails. The writers take their jobs in queue order, but
      // several may reach the hook in another order: the failed picture is the 7th or one near it.
      std::atomic<int> begun{0};
      SetPoolFaultHook([&begun](const std::string& pool) {
        if (pool == "image writer" && begun++ == 6) throw std::bad_alloc();
      });
      error = run();
      // The hook refers to the local counter, so it must be gone before this block ends. It would
      // also go on counting jobs of later runs.
      SetPoolFaultHook(nullptr);
    } else {
      error = run();
    }

    // Pictures a_01 .. a_<kept> are the run's, every later one is as it was.
    const std::vector<std::string> names = FolderNames(out);
    int kept = 0;
    while (kept < 12) {
      const std::string name = "a_" + Padded(kept + 1, 2) + ".png";
      // The count stops at the first number that is missing or still holds the 3 old bytes. For
      // the full disk that is a_07.png, so kept is 6.
      if (!std::filesystem::exists(out + name) || ReadFileBytes(out + name).size() <= 3) break;
      ++kept;
    }
    // With 6 kept, a_07.png and a_10.png must still hold their old bytes, and 8, 9, 11 and 12 must
    // not exist.
    for (int n = kept + 1; n <= 12; ++n) {
      const std::string name = "a_" + Padded(n, 2) + ".png";
      const bool wasThere = std::find(old.begin(), old.end(), name) != old.end();
      EXPECT_EQ(std::filesystem::exists(out + name), wasThere) << name << " written after the stop";
      if (wasThere) {
        EXPECT_EQ(ReadFileBytes(out + name), (std::vector<uint8_t>{'o', 'l', 'd'})) << name;
      }
    }
    for (const std::string& name : names) EXPECT_NE(name[0], '.') << "hidden file left: " << name;
    if (c.fullDisk || c.noMemory) {
      if (c.fullDisk) {
        EXPECT_EQ(kept, 6);  // the 7th picture alone is over the file size limit
      } else {
        EXPECT_LT(kept, 12);
      }
      // The message names what could not be handled: the picture when a file cannot be written,
      // the source GIF when memory runs out.
      const std::string reason = c.fullDisk ? "\"" + out + "a_07.png\"" : "Not enough memory to convert \"" + dir.File("a.gif") + "\"";
      EXPECT_NE(error.find(reason), std::string::npos) << error;
      const std::string last = "a_" + Padded(kept, 2) + ".png";
      // The wording follows the count, so that the message agrees with the disk. For 6 it ends in
      // "The 6 pictures written before the failure stay: a_01.png to a_06.png."
      const std::string stay = kept == 0   ? std::string()
                               : kept == 1 ? "\nThe picture written before the failure stays: a_01.png."
                                           : "\nThe " + std::to_string(kept) +
                                                 " pictures written before the failure stay: a_01.png to " + last + ".";
      if (kept > 0) {
        EXPECT_NE(error.find(stay), std::string::npos) << error;
      } else {
        EXPECT_EQ(error.find("before the failure"), std::string::npos) << error;
      }
    } else {
      // The cancel comes while frame 3 is being painted, and that frame still counts, so at least
      // 4 pictures are kept.
      EXPECT_GE(kept, c.cancelAt + 1);
      EXPECT_EQ(error, "User Cancel");
    }
  }
}

// BMP and JPEG have no alpha: where the composed picture is transparent they show the
// background colour, the GIF's own or the chosen one.
TEST(ImageSeries, OpaqueFormatsShowTheBackgroundColour) {
  TTempDir dir;
  TGifLayout design = Solids(1, 4, 4);
  design.BackgroundIndex = 3;  // green
  design.Frames[0] = SolidFrame(1, 1, 2, 2, 2);
  design.Frames[0].TransparentIndex = 7;
  // Pixel 3 is the lower right one of the 2x2 frame, at (2,2) on the screen. It makes a hole
  // inside the frame, next to the area that the frame does not cover.
  design.Frames[0].Pixels[3] = 7;
  MakeGif(dir.File("b.gif"), design);
  // BackColor is blue in both cases, so the first one also shows that it has no effect while
  // AutoBackColor is on.
  struct Case { const char* name; bool autoBack; TColor back; std::string picture; } cases[] = {
      {"the GIF's background", true, RGBColor(0, 0, 255), "gggg|grrg|grgg|gggg"},
      {"the chosen background", false, RGBColor(0, 0, 255), "bbbb|brrb|brbb|bbbb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so the second cannot pass or fail on the image of the first.
    // The closing slash lets the file name be appended directly below.
    TConvertFlagV task = SeriesTask(dir.File("b.gif"), dir.File(std::string("out") + (c.autoBack ? "1/" : "2/")), gitBMP, "b_");
    task.AutoBackColor = c.autoBack;
    task.BackColor = c.back;
    ASSERT_EQ(RunGifSeries(task), "");
    EXPECT_EQ(AlphaLetters(LoadGPImage(task.OutputPath + "b_1.bmp")), c.picture);
  }
}
