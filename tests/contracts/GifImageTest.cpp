/*
 * Checks how TGIFImage loads GIF files and decodes their frames, including damaged files and files
 * with no usable screen size. Most tests describe a GIF as a TGifLayout, write it with MakeGif
 * into a temporary folder, then load it back and compare the properties or the palette indices
 * from DecodeFrame. The damaged cases cut or replace the bytes of such a file. Load failures are
 * expected as EFramvexError, and the tests look for a phrase in its text.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "gif/GifImage.h"
#include "util/Errors.h"

using namespace framvex;
using namespace testsupport;

namespace {

// Indices run 0 to 15 and repeat, so they fit a 16-colour palette. At width 24 each row starts 8
// further on than the one above, so neighbouring rows differ and a misplaced row shows up.
TGifFrameLayout Gradient(int w, int h, int delay) {
  TGifFrameLayout f = SolidFrame(0, 0, w, h, 0, delay);
  for (int i = 0; i < w * h; ++i) f.Pixels[i] = static_cast<uint8_t>(i % 16);
  return f;
}

// Delays 0, 1 and 7 lie at the low end on purpose: the first two are expected back as 10, the
// third unchanged. Tests that count frames or compare delays rely on these values.
TGifLayout ThreeFrames() {
  TGifLayout design;
  design.Width = 24;
  design.Height = 20;
  design.BackgroundIndex = 2;
  design.GlobalPalette = TestPalette(16);
  design.Frames = {Gradient(24, 20, 0), Gradient(24, 20, 1), Gradient(24, 20, 7)};
  design.Frames[1].Disposal = 2;
  design.Frames[2].TransparentIndex = 5;
  design.Frames[2].Disposal = 3;
  return design;
}

}  // namespace

TEST(GifImage, ReadsFramesDelaysAndDisposal) {
  TTempDir dir;
  TGifLayout design = ThreeFrames();
  // The delay of 50 must not survive: without a graphic control extension there is nowhere to
  // store it, so the frame should report the defaults 10, 0 and -1.
  TGifFrameLayout noGce = Gradient(24, 20, 50);
  noGce.WriteGce = false;
  design.Frames.push_back(noGce);
  MakeGif(dir.File("a.gif"), design);
  TGIFImage gif;
  gif.LoadFromFile(dir.File("a.gif"));
  ASSERT_EQ(gif.Count(), 4);
  EXPECT_EQ(gif.Width(), 24);
  EXPECT_EQ(gif.Height(), 20);
  EXPECT_EQ(gif.GetBackgroundColorEx(), RGBColor(255, 0, 0));
  struct Expect { int delay; int disposal; int transparent; } expected[] = {{10, 0, -1}, {10, 2, -1}, {7, 3, 5}, {10, 0, -1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gif.GetImage(i).DelayEx(), expected[i].delay) << i;
    EXPECT_EQ(gif.GetImage(i).DisposalEx(), expected[i].disposal) << i;
    EXPECT_EQ(gif.GetImage(i).TransparentIndex(), expected[i].transparent) << i;
  }
  EXPECT_FALSE(gif.Truncated());
}

TEST(GifImage, InterlacedAndLocalPalettesDecodeLikePlainFrames) {
  TTempDir dir;
  TGifLayout plain = ThreeFrames();
  TGifLayout interlaced = plain;
  for (auto& f : interlaced.Frames) f.Interlace = true;
  // The same colours as the global palette, so Palette() still has to match the plain file and
  // only HasLocalPalette() tells them apart.
  interlaced.Frames[1].LocalPalette = TestPalette(16);
  MakeGif(dir.File("p.gif"), plain);
  MakeGif(dir.File("i.gif"), interlaced);
  TGIFImage a, b;
  a.LoadFromFile(dir.File("p.gif"));
  b.LoadFromFile(dir.File("i.gif"));
  // Stops the test on a mismatch, since the loop indexes both files by the count of the first.
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    const auto& fa = a.GetImage(i);
    const auto& fb = b.GetImage(i);
    EXPECT_TRUE(fb.Interlaced());
    std::vector<uint8_t> pa, pb;
    a.DecodeFrame(i, pa);
    b.DecodeFrame(i, pb);
    EXPECT_EQ(pa.size(), 24u * 20u);
    EXPECT_EQ(pa, pb) << i;
    EXPECT_EQ(fa.Palette(), fb.Palette()) << i;
  }
  EXPECT_TRUE(b.GetImage(1).HasLocalPalette());
}

TEST(GifImage, TruncatedFileKeepsWholeFrames) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), ThreeFrames());
  const std::vector<uint8_t> bytes = ReadFileBytes(dir.File("a.gif"));
  // The last byte is the trailer, so dropping it alone leaves all three frames. Dropping 20 bytes
  // reaches into the third frame, which is then left out. Both files load and report Truncated().
  struct Case { const char* name; size_t keep; int frames; } cases[] = {
      {"cut inside the last frame", bytes.size() - 20, 2},
      {"cut before the trailer", bytes.size() - 1, 3},
  };
  for (const auto& c : cases) {
    testsupport::WriteFileBytes(dir.File("cut.gif"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(c.keep)));
    TGIFImage gif;
    gif.LoadFromFile(dir.File("cut.gif"));
    EXPECT_EQ(gif.Count(), c.frames) << c.name;
    EXPECT_TRUE(gif.Truncated()) << c.name;
  }
}

TEST(GifImage, BrokenFilesGiveClearErrors) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), ThreeFrames());
  const std::vector<uint8_t> bytes = ReadFileBytes(dir.File("a.gif"));
  // The header takes 13 bytes and the 16-colour palette 48, so at most 39 bytes remain for the
  // first frame, too few to complete it.
  testsupport::WriteFileBytes(dir.File("first-cut.gif"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
  testsupport::WriteFileBytes(dir.File("text.gif"), {'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f', '\n'});
  testsupport::WriteFileBytes(dir.File("header-only.gif"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 13));
  struct Case { const char* file; const char* words; } cases[] = {
      {"first-cut.gif", "is not a whole GIF"},
      {"text.gif", "Cannot open GIF"},
      {"header-only.gif", "GIF"},
      {"missing.gif", "Cannot open GIF"},
  };
  for (const auto& c : cases) {
    TGIFImage gif;
    try {
      gif.LoadFromFile(dir.File(c.file));
      // Records the failure without leaving the loop, so the remaining files are still tried.
      ADD_FAILURE() << c.file << " loaded";
    } catch (const EFramvexError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << c.file << ": " << e.what();
    }
  }
}

TEST(GifImage, CorpusFilesLoadOrFailCleanly) {
  const auto files = CorpusGifs();
  if (files.empty()) GTEST_SKIP() << "GIF corpus folder absent";
  for (const std::string& file : files) {
    TGIFImage gif;
    try {
      gif.LoadFromFile(file);
      EXPECT_GT(gif.Count(), 0) << file;
    } catch (const EFramvexError& e) {
      // One-way check: a file may fail only if its path contains "invalid", but one with that word
      // may also load, as long as it has a frame.
      EXPECT_NE(file.find("invalid"), std::string::npos) << file << ": " << e.what();
    }
  }
}

// Some writers leave the logical screen 0 x 0; browsers take the frames' extent.
TEST(GifImage, AScreenOfNoSizeTakesTheFramesExtent) {
  TTempDir dir;
  TGifLayout layout;
  layout.GlobalPalette = TestPalette(8);
  // The second frame sets the extent: 6 + 4 = 10 wide and 4 + 6 = 10 high. The empty third frame
  // adds nothing to it but still counts as a frame.
  layout.Frames = {SolidFrame(0, 0, 8, 8, 1), SolidFrame(6, 4, 4, 6, 2), SolidFrame(0, 0, 0, 0, 3)};
  struct TCase {
    int Width, Height;
  } screens[] = {{0, 0}, {0, 5}, {7, 0}};
  for (const TCase& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.Width) + " x " + std::to_string(screen.Height));
    layout.Width = screen.Width;
    layout.Height = screen.Height;
    MakeGif(dir.File("a.gif"), layout);
    TGIFImage gif;
    gif.LoadFromFile(dir.File("a.gif"));
    EXPECT_EQ(gif.Width(), 10);
    EXPECT_EQ(gif.Height(), 10);
    ASSERT_EQ(gif.Count(), 3);
    EXPECT_EQ(gif.GetImage(1).Visible().Right(), 10);
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(gif.DecodeFrame(1, pixels));
    EXPECT_EQ(pixels, std::vector<uint8_t>(4 * 6, 2));
    int width = 0, height = 0;
    // GifScreenSize takes the path rather than the loaded image, and has to arrive at the same
    // size.
    ASSERT_TRUE(GifScreenSize(dir.File("a.gif"), width, height));
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 10);
  }
  // Frames only of no size leave no picture to show.
  layout.Width = layout.Height = 0;
  layout.Frames = {SolidFrame(0, 0, 0, 0, 3)};
  MakeGif(dir.File("empty.gif"), layout);
  EXPECT_NE(ErrorOf([&] { TGIFImage gif; gif.LoadFromFile(dir.File("empty.gif")); }).find("is not a usable GIF"),
            std::string::npos);
}
