/*
 * Checks how GIF frames are composed into one picture, by writing small GIFs to a temporary
 * folder, loading them back and comparing the result with strings of one letter per pixel. Load
 * fills in what a design leaves out, and Picture merges the compositor's bitmap and mask into rows
 * joined by '|'. The compositor keeps its state between ComposeTo calls, so the order of steps
 * matters: what a frame's disposal leaves behind shows only once the next frame is composed.
 */
#include <gtest/gtest.h>

#include "framvex/gif/GifImage.h"
#include "framvex/GifCompositor.h"
#include "TestSupport.h"

using namespace framvex;
using namespace testsupport;

namespace {

// 4x4 screen; palette 0 black, 1 white, 2 red, 3 green, 4 blue; background index 0.
TGIFImage Load(const TTempDir& dir, TGifLayout design) {
  design.Width = design.Width ? design.Width : 4;
  design.Height = design.Height ? design.Height : 4;
  if (design.GlobalPalette.empty()) design.GlobalPalette = TestPalette(8);
  MakeGif(dir.File("t.gif"), design);
  TGIFImage gif;
  gif.LoadFromFile(dir.File("t.gif"));
  return gif;
}

// One letter per pixel: k black, w white, r red, g green, b blue, '.' transparent.
std::string Picture(const TGifCompositor& c) {
  std::string s;
  for (int y = 0; y < c.Picture().Height(); ++y) {
    for (int x = 0; x < c.Picture().Width(); ++x) {
      // A non-zero mask value means transparent, so the colour stored beneath it must not count.
      if (c.Mask().ScanLine(y)[x]) {
        s += '.';
        continue;
      }
      // Three bytes per pixel in the order blue, green, red, so p[2] is passed as red.
      const uint8_t* p = c.Picture().ScanLine(y) + x * 3;
      const TColor color = RGBColor(p[2], p[1], p[0]);
      s += color == RGBColor(0, 0, 0) ? 'k' : color == RGBColor(255, 255, 255) ? 'w'
         : color == RGBColor(255, 0, 0) ? 'r' : color == RGBColor(0, 200, 0) ? 'g'
         : color == RGBColor(0, 0, 255) ? 'b' : '?';
    }
    if (y + 1 < c.Picture().Height()) s += '|';
  }
  return s;
}

TGifFrameLayout WithTransparency(TGifFrameLayout f, int index) {
  f.TransparentIndex = index;
  return f;
}

TGifFrameLayout WithDisposal(TGifFrameLayout f, int disposal) {
  f.Disposal = disposal;
  return f;
}

}  // namespace

TEST(GifCompositor, DisposalMethods) {
  TTempDir dir;
  // Frame 0: full white with a transparent hole at (0,0); frame 1: red 2x2 at (1,1) with the
  // disposal under test; frame 2: a transparent-only 1x1 frame, to show what frame 1 left.
  auto frame0 = WithTransparency(SolidFrame(0, 0, 4, 4, 1), 7);
  frame0.Pixels[0] = 7;
  // The middle rows tell the disposals apart: 0 and 1 leave the red (wrrw), 2 clears the square to
  // transparent (w..w), 3 brings back the white of frame 0 (wwww).
  struct Case { const char* name; int disposal; std::string afterFrame2; } cases[] = {
      {"none", 0, ".www|wrrw|wrrw|wwww"},
      {"keep", 1, ".www|wrrw|wrrw|wwww"},
      {"background", 2, ".www|w..w|w..w|wwww"},
      {"previous", 3, ".www|wwww|wwww|wwww"},
  };
  for (const auto& c : cases) {
    TGifLayout design;
    design.Frames = {frame0, WithDisposal(WithTransparency(SolidFrame(1, 1, 2, 2, 2), 7), c.disposal),
                   WithTransparency(SolidFrame(3, 3, 1, 1, 7), 7)};
    const TGIFImage gif = Load(dir, design);
    TGifCompositor comp(gif, RGBColor(0, 0, 0));
    comp.ComposeTo(1);
    EXPECT_EQ(Picture(comp), ".www|wrrw|wrrw|wwww") << c.name;
    comp.ComposeTo(2);
    EXPECT_EQ(Picture(comp), c.afterFrame2) << c.name;
    // Going back starts over from the background.
    comp.ComposeTo(0);
    EXPECT_EQ(Picture(comp), ".www|wwww|wwww|wwww") << c.name;
  }
}

TEST(GifCompositor, RestorePreviousChainsAndKeepsMask) {
  TTempDir dir;
  TGifLayout design;
  // A transparent first frame, then two restore-to-previous frames in a row.
  design.Frames = {WithTransparency(SolidFrame(0, 0, 4, 4, 7), 7),
                 WithDisposal(WithTransparency(SolidFrame(0, 0, 2, 2, 2), 7), 3),
                 WithDisposal(WithTransparency(SolidFrame(2, 2, 2, 2, 4), 7), 3),
                 WithTransparency(SolidFrame(0, 0, 1, 1, 7), 7)};
  const TGIFImage gif = Load(dir, design);
  TGifCompositor comp(gif, RGBColor(0, 0, 0));
  comp.ComposeTo(1);
  EXPECT_EQ(Picture(comp), "rr..|rr..|....|....");
  comp.ComposeTo(2);
  // The red of frame 1 is undone before frame 2 is drawn, so what frame 2 later goes back to is
  // the empty picture. Saving it before that undo would bring the red back at frame 3.
  EXPECT_EQ(Picture(comp), "....|....|..bb|..bb");
  comp.ComposeTo(3);
  EXPECT_EQ(Picture(comp), "....|....|....|....");
}

TEST(GifCompositor, OpaqueFrameMakesWholeMaskOpaque) {
  TTempDir dir;
  TGifLayout design;
  design.Frames = {SolidFrame(1, 1, 2, 2, 2)};
  const TGIFImage gif = Load(dir, design);
  // Blue fills the pixels outside the 2x2 frame: they must come out as 'b' and not '.', because a
  // frame without a transparent index clears the mask of the whole screen.
  TGifCompositor comp(gif, RGBColor(0, 0, 255));
  comp.ComposeTo(0);
  EXPECT_EQ(Picture(comp), "bbbb|brrb|brrb|bbbb");
}

TEST(GifCompositor, FramesReachingOutsideTheScreenAreClipped) {
  TTempDir dir;
  TGifLayout design;
  // Covers columns 2 to 6 and rows 3 to 6, of which a 4x4 screen shows only columns 2 and 3 of row
  // 3, hence 2 x 1.
  auto wide = SolidFrame(2, 3, 5, 4, 4);
  wide.Pixels[0] = 2;  // top-left of the frame is red
  design.Frames = {WithTransparency(SolidFrame(0, 0, 4, 4, 7), 7), WithTransparency(wide, 7),
                 WithTransparency(SolidFrame(60000, 60000, 3, 3, 3), 7)};
  const TGIFImage gif = Load(dir, design);
  EXPECT_EQ(gif.GetImage(1).Visible().Width, 2);
  EXPECT_EQ(gif.GetImage(1).Visible().Height, 1);
  EXPECT_TRUE(gif.GetImage(2).Visible().Empty());
  TGifCompositor comp(gif, 0);
  comp.ComposeTo(2);
  EXPECT_EQ(Picture(comp), "....|....|....|..rb");
}

TEST(GifCompositor, DirtyRowsCoverEveryChange) {
  TTempDir dir;
  TGifLayout design;
  design.Width = 4;
  design.Height = 8;
  design.Frames = {SolidFrame(0, 0, 4, 8, 1), WithDisposal(SolidFrame(0, 2, 2, 2, 2), 2), SolidFrame(0, 6, 1, 1, 3)};
  const TGIFImage gif = Load(dir, design);
  TGifCompositor comp(gif, 0);
  comp.ComposeTo(0);
  // Taking the rows also resets them, so the next call reports only what changed since.
  auto r = comp.TakeDirtyRows();
  EXPECT_EQ(r.First, 0);
  EXPECT_EQ(r.Count, 8);
  comp.ComposeTo(1);
  r = comp.TakeDirtyRows();
  EXPECT_EQ(r.First, 2);
  EXPECT_EQ(r.Count, 2);
  comp.ComposeTo(2);  // disposal of frame 1 (rows 2-3) and frame 2 (row 6)
  r = comp.TakeDirtyRows();
  // One range spans both changes: rows 2 to 6 are 5 rows, with the untouched rows 4 and 5
  // included.
  EXPECT_EQ(r.First, 2);
  EXPECT_EQ(r.Count, 5);
  r = comp.TakeDirtyRows();
  EXPECT_EQ(r.Count, 0);
}
