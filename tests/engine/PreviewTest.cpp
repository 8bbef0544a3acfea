#include <gtest/gtest.h>

#include "framvex/GifCompositor.h"
#include "framvex/GifPreview.h"
#include "ImageTestSupport.h"
#include "TestSupport.h"

using namespace framvex;
using namespace testsupport;
using namespace imagetest;

namespace {

constexpr uint8_t kWhite = 1, kRed = 2, kGreen = 3, kBlue = 4, kClear = 7;

// A frame of one colour; with a transparent index it may hold holes.
struct TFrame {
  TGifFrameLayout Design;
  TFrame(int l, int t, int w, int h, uint8_t colour) : Design(SolidFrame(l, t, w, h, colour)) {}
  TFrame& Dispose(int method) {
    Design.Disposal = method;
    return *this;
  }
  // Transparent everywhere but at (X, Y) of the frame, which gets Colour.
  TFrame& OnlyAt(int x, int y, uint8_t colour) {
    Design.TransparentIndex = kClear;
    std::fill(Design.Pixels.begin(), Design.Pixels.end(), kClear);
    Design.Pixels[static_cast<size_t>(y) * Design.Width + x] = colour;
    return *this;
  }
};

TGifLayout Screen(const std::vector<TFrame>& frames) {
  TGifLayout design;
  design.Width = 4;
  design.Height = 4;
  design.GlobalPalette = TestPalette(8);
  for (const TFrame& f : frames) design.Frames.push_back(f.Design);
  return design;
}

// One letter per pixel: k black, w white, r red, g green, b blue.
std::string Letters(const TBitmap& picture) {
  std::string s;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const uint8_t* p = picture.ScanLine(y) + x * picture.BytesPerPixel();
      const TColor c = RGBColor(p[2], p[1], p[0]);
      s += c == RGBColor(0, 0, 0) ? 'k' : c == RGBColor(255, 255, 255) ? 'w' : c == RGBColor(255, 0, 0) ? 'r'
         : c == RGBColor(0, 200, 0) ? 'g' : c == RGBColor(0, 0, 255) ? 'b' : '?';
    }
    if (y + 1 < picture.Height()) s += '|';
  }
  return s;
}

}  // namespace

// The preview starts from the latest frame that makes the past invisible, and must then show
// exactly what composing from the first frame shows.
TEST(GifPreview, StartFrameAndPictureMatchCompositionFromTheBeginning) {
  const TColor black = RGBColor(0, 0, 0);
  struct Case {
    const char* name;
    std::vector<TFrame> frames;
    int index;
    TColor back;
    int start;
    std::string picture;
  } cases[] = {
      {"opaque whole frame 3 starts frame 5",
       {TFrame(0, 0, 4, 4, kWhite), TFrame(0, 0, 2, 2, kRed), TFrame(2, 2, 2, 2, kGreen), TFrame(0, 0, 4, 4, kBlue),
        TFrame(0, 0, 1, 1, kRed), TFrame(3, 3, 1, 1, kGreen)},
       5, black, 3, "rbbb|bbbb|bbbb|bbbg"},
      {"frame 0 on the background colour",
       {TFrame(1, 1, 2, 2, kRed), TFrame(0, 0, 4, 4, kWhite)}, 0, RGBColor(0, 0, 255), 0, "bbbb|brrb|brrb|bbbb"},
      {"transparent whole frame after a whole frame disposed to the background",
       {TFrame(0, 0, 4, 4, kWhite), TFrame(0, 0, 4, 4, kRed).Dispose(2), TFrame(0, 0, 4, 4, kClear).OnlyAt(0, 0, kGreen),
        TFrame(3, 3, 1, 1, kBlue)},
       3, black, 2, "gkkk|kkkk|kkkk|kkkb"},
      {"opaque whole frame restoring the previous picture is no start for later frames",
       {TFrame(0, 0, 4, 4, kWhite), TFrame(0, 0, 2, 2, kRed), TFrame(0, 0, 4, 4, kBlue).Dispose(3),
        TFrame(3, 3, 1, 1, kGreen)},
       3, black, 0, "rrww|rrww|wwww|wwwg"},
      {"opaque whole frame restoring the previous picture is the start of its own preview",
       {TFrame(0, 0, 4, 4, kWhite), TFrame(0, 0, 2, 2, kRed), TFrame(0, 0, 4, 4, kBlue).Dispose(3),
        TFrame(3, 3, 1, 1, kGreen)},
       2, black, 2, "bbbb|bbbb|bbbb|bbbb"},
      {"transparent whole frame over a kept picture is no start",
       {TFrame(0, 0, 4, 4, kWhite), TFrame(0, 0, 4, 4, kClear).OnlyAt(0, 0, kRed).Dispose(1)}, 1, black, 0,
       "rwww|wwww|wwww|wwww"},
      {"a disposed frame that does not cover the screen hides nothing",
       {TFrame(0, 0, 4, 4, kWhite), TFrame(0, 0, 2, 2, kRed).Dispose(2), TFrame(0, 0, 4, 4, kClear).OnlyAt(3, 3, kGreen)},
       2, black, 0, "kkww|kkww|wwww|wwwg"},
      {"a frame larger than the screen, clipped, covers it",
       {TFrame(0, 0, 2, 2, kRed), TFrame(0, 0, 6, 6, kBlue), TFrame(1, 1, 1, 1, kGreen)}, 2, black, 1,
       "bbbb|bgbb|bbbb|bbbb"},
      {"opaque whole frame disposed to the background starts the next",
       {TFrame(0, 0, 4, 4, kWhite), TFrame(0, 0, 1, 1, kRed), TFrame(0, 0, 4, 4, kBlue).Dispose(2),
        TFrame(0, 0, 4, 4, kClear).OnlyAt(1, 1, kGreen)},
       3, black, 3, "kkkk|kgkk|kkkk|kkkk"},
      {"restore-to-previous after the start restores the start's picture",
       {TFrame(0, 0, 4, 4, kWhite), TFrame(0, 0, 4, 4, kBlue), TFrame(0, 0, 2, 2, kRed).Dispose(3),
        TFrame(3, 3, 1, 1, kGreen)},
       3, black, 1, "bbbb|bbbb|bbbb|bbbg"},
      {"a zero-size frame among them",
       {TFrame(0, 0, 4, 4, kWhite), TFrame(0, 0, 2, 2, kRed).Dispose(2), TFrame(0, 0, 0, 0, kBlue),
        TFrame(3, 3, 1, 1, kGreen)},
       3, black, 0, "kkww|kkww|wwww|wwwg"},
  };
  TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TGIFImage gif = MakeAndLoadGif(dir, "t.gif", Screen(c.frames));
    EXPECT_EQ(FindPriorFullImage(gif, c.index), c.start);
    const auto preview = MakeSubImagePreviewBmp(gif, c.index, c.back);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Format(), TPixelFormat::pf24bit);
    EXPECT_EQ(Letters(*preview), c.picture);
    // Every frame of the GIF, not only the one under test.
    TGifCompositor fromStart(gif, c.back);
    for (int i = 0; i < gif.Count(); ++i) {
      fromStart.ComposeTo(i);
      EXPECT_EQ(RgbDifference(*MakeSubImagePreviewBmp(gif, i, c.back), fromStart.Picture()), "") << "frame " << i;
    }
  }
}

TEST(GifPreview, FrameCopiesHoldTheVisiblePartOfTheFrame) {
  TTempDir dir;
  TGifLayout design = Screen({});
  // Offset, with transparency and its own palette: white, transparent, red / green, blue, white.
  TGifFrameLayout own = SolidFrame(1, 2, 3, 2, 0);
  own.LocalPalette = {{255, 255, 255}, {1, 2, 3}, {255, 0, 0}, {0, 200, 0}, {0, 0, 255}};
  own.TransparentIndex = 1;
  own.Pixels = {0, 1, 2, 3, 4, 0};
  // Reaches past the right and bottom edges: only its top-left 2 x 1 pixels are on the screen.
  TGifFrameLayout clipped = SolidFrame(2, 3, 5, 3, kBlue);
  clipped.Pixels[0] = kRed;
  // Interlaced rows come back in picture order.
  TGifFrameLayout interlaced = SolidFrame(0, 0, 1, 4, kWhite);
  interlaced.Pixels = {kRed, kGreen, kBlue, kWhite};
  interlaced.Interlace = true;
  // The frame with its own palette goes last: giflib's writer loses a local palette that a
  // frame without one follows.
  design.Frames = {clipped, interlaced, own};
  const TGIFImage gif = MakeAndLoadGif(dir, "t.gif", design);

  struct Case { int index; std::string picture; bool hasMask; std::vector<uint8_t> mask; } cases[] = {
      {0, "rb", false, {}},
      {1, "r|g|b|w", false, {}},
      {2, "w?r|gbw", true, {0, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const TGIFSubImage& frame = gif.GetImage(c.index);
    const auto bitmap = MakeCopySubBitmap(gif, c.index);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Format(), TPixelFormat::pf24bit);
    EXPECT_EQ(bitmap->Width(), frame.Visible().Width);
    EXPECT_EQ(bitmap->Height(), frame.Visible().Height);
    EXPECT_EQ(Letters(*bitmap), c.picture);
    const auto mask = MakeCopySubMask(gif, c.index);
    ASSERT_EQ(mask != nullptr, c.hasMask);
    if (!mask) continue;
    ASSERT_EQ(mask->Width(), bitmap->Width());
    ASSERT_EQ(mask->Height(), bitmap->Height());
    std::vector<uint8_t> bits;
    for (int y = 0; y < mask->Height(); ++y) bits.insert(bits.end(), mask->ScanLine(y), mask->ScanLine(y) + mask->Width());
    EXPECT_EQ(bits, c.mask);
  }
  // The transparent pixel keeps its palette colour in the picture copy.
  const auto ownCopy = MakeCopySubBitmap(gif, 2);
  const uint8_t* hole = ownCopy->ScanLine(0) + 3;
  EXPECT_EQ(RGBColor(hole[2], hole[1], hole[0]), RGBColor(1, 2, 3));
}
