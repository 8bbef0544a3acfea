// Pictures and masks in memory.
#include <gtest/gtest.h>

#include "framvex/graphics/Bitmap.h"
#include "framvex/util/Errors.h"

using namespace framvex;

TEST(GraphicsBitmap, SizesThatCannotExistAreRefused) {
  EXPECT_THROW(TBitmap(-1, 5, TPixelFormat::pf24bit), EFramvexError);
  EXPECT_THROW(TBitmap(1 << 15, 1 << 14, TPixelFormat::pf32bit), EFramvexError);  // 2^29 pixels
  EXPECT_THROW(TMask(5, -2), EFramvexError);
  // One zero side makes the whole picture empty, so the height of 7 is not kept.
  const TBitmap none(0, 7, TPixelFormat::pf32bit);
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.Height(), 0);
}

TEST(GraphicsBitmap, NewPicturesAreClearAndFillIsOpaque) {
  TBitmap image(3, 2, TPixelFormat::pf32bit);
  // Byte 3 of the last pixel in the last row, its alpha.
  EXPECT_EQ(image.ScanLine(1)[4 * 2 + 3], 0) << "a new 32-bit picture is transparent";
  image.Fill(RGBColor(10, 20, 30));
  const uint8_t* p = image.ScanLine(1) + 4 * 2;
  // Bytes lie in the order blue, green, red, alpha, so the colour 10, 20, 30 reads back reversed.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{30, 20, 10, 255}));
}

TEST(GraphicsBitmap, PixelFormatChangeAddsOrDropsAlpha) {
  TBitmap image(2, 2, TPixelFormat::pf32bit);
  uint8_t* p = image.ScanLine(1) + 4;
  p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 77;
  const TBitmap bgr = ChangeBitmapPixelFormat(image, TPixelFormat::pf24bit);
  ASSERT_EQ(bgr.Format(), TPixelFormat::pf24bit);
  // At three bytes a pixel, pixel 1 starts at byte 3 and its red is byte 5.
  EXPECT_EQ(bgr.ScanLine(1)[3], 1);
  EXPECT_EQ(bgr.ScanLine(1)[5], 3);
  const TBitmap back = ChangeBitmapPixelFormat(bgr, TPixelFormat::pf32bit);
  EXPECT_EQ(back.ScanLine(1)[4 + 2], 3);
  // The alpha of 77 is lost in the 24-bit step; coming back, every pixel is opaque, even one that
  // began transparent.
  EXPECT_EQ(back.ScanLine(1)[4 + 3], 255);
  EXPECT_EQ(back.ScanLine(0)[3], 255);
}

TEST(GraphicsBitmap, MaskRectanglesAreClipped) {
  TMask mask(4, 3, 0);
  // The last two numbers before the value are sizes, not edges: rows -5 to 1 and columns 2 to 11,
  // clipped to rows 0 to 1 and columns 2 to 3. Row 2 stays 0.
  mask.FillRect(2, -5, 10, 7, 1);
  const std::vector<int> want = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0};
  std::vector<int> got;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) got.push_back(mask.ScanLine(y)[x]);
  EXPECT_EQ(got, want);
}
