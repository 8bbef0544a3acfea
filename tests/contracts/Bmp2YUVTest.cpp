// Pictures into the encoder's YUV 4:2:0 buffer: BT.601 limited range to the level, whole or by
// bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "Bt601Reference.h"
#include "framvex/util/Errors.h"
#include "graphics/Bmp2YUV.h"

using namespace framvex;

namespace {

// A YUV 4:2:0 buffer with padded lines, as encoders hand them out.
class TYUVBuffer {
public:
  TYUVBuffer(int width, int height, uint8_t fill = 0) {
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    FPlanes.Width = width;
    FPlanes.Height = height;
    const int linesizes[3] = {width + 32, chromaWidth + 16, chromaWidth + 16};
    const int rows[3] = {height, chromaHeight, chromaHeight};
    for (int i = 0; i < 3; ++i) {
      FData[i].assign(static_cast<size_t>(linesizes[i]) * rows[i], fill);
      FPlanes.Data[i] = FData[i].data();
      FPlanes.Linesize[i] = linesizes[i];
    }
  }
  const TYUVPlanes& Planes() const { return FPlanes; }
  int At(int plane, int x, int y) const { return FData[plane][static_cast<size_t>(y) * FPlanes.Linesize[plane] + x]; }
  // Width and height of a plane's visible part.
  int PlaneWidth(int plane) const { return plane == 0 ? FPlanes.Width : (FPlanes.Width + 1) / 2; }
  int PlaneHeight(int plane) const { return plane == 0 ? FPlanes.Height : (FPlanes.Height + 1) / 2; }

private:
  TYUVPlanes FPlanes;
  std::vector<uint8_t> FData[3];
};

// Largest difference between two buffers over the visible parts of all planes.
int MaxDifference(const TYUVBuffer& a, const TYUVBuffer& b) {
  int worst = 0;
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < a.PlaneHeight(plane); ++y)
      for (int x = 0; x < a.PlaneWidth(plane); ++x) worst = std::max(worst, std::abs(a.At(plane, x, y) - b.At(plane, x, y)));
  return worst;
}

// Sharp content: every row pair differs from its neighbours, so any chroma leaking between
// pairs shows.
TBitmap Stripes(int width, int height, TPixelFormat format, int seed) {
  TBitmap image(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.ScanLine(y) + x * image.BytesPerPixel();
      const int band = (y / 2 + seed) % 3;
      p[0] = static_cast<uint8_t>(band == 0 ? 255 : x * 5);
      p[1] = static_cast<uint8_t>(band == 1 ? 255 : (x * y + seed) % 256);
      p[2] = static_cast<uint8_t>(band == 2 ? 255 : 30);
      if (format == TPixelFormat::pf32bit) p[3] = 255;
    }
  return image;
}

}  // namespace

TEST(Bmp2YUV, PrimaryColoursGiveBt601LimitedRange) {
  struct TCase {
    const char* Name;
    TColor Colour;
    int Y, U, V;
  } cases[] = {
      {"red", RGBColor(255, 0, 0), 81, 90, 240},   {"green", RGBColor(0, 255, 0), 145, 54, 34},
      {"blue", RGBColor(0, 0, 255), 41, 240, 110}, {"white", RGBColor(255, 255, 255), 235, 128, 128},
      {"black", RGBColor(0, 0, 0), 16, 128, 128},
  };
  for (const TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    for (const auto& c : cases) {
      // Same size, and scaled from another size: both paths must give the exact levels.
      for (const int sourceWidth : {16, 10}) {
        SCOPED_TRACE(testing::Message() << c.Name << (format == TPixelFormat::pf24bit ? " 24" : " 32")
                                        << "-bit from width " << sourceWidth);
        TBitmap picture(sourceWidth, 8, format);
        picture.Fill(c.Colour);
        TYUVBuffer buffer(16, 8);
        TBmp2YUV converter;
        converter.Convert(picture, buffer.Planes());
        for (int plane = 0; plane < 3; ++plane)
          for (int y = 0; y < buffer.PlaneHeight(plane); ++y)
            for (int x = 0; x < buffer.PlaneWidth(plane); ++x)
              ASSERT_EQ(buffer.At(plane, x, y), (plane == 0 ? c.Y : plane == 1 ? c.U : c.V))
                  << "plane " << plane << " at " << x << "," << y;
      }
    }
  }
}

// Every luma value, and every chroma value as the mean of its 2 x 2 block (of the pixels there
// are at an odd edge), is the formula's value rounded to the nearest level.
TEST(Bmp2YUV, AnyPictureMatchesTheFormulasToTheLevel) {
  struct TCase {
    int Width, Height;
  } cases[] = {{64, 16}, {33, 7}, {1, 1}, {2, 3}, {47, 2}};
  std::mt19937 random(7);
  for (const TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (format == TPixelFormat::pf24bit ? "24" : "32") << "-bit " << c.Width << "x"
                                      << c.Height);
      TBitmap picture(c.Width, c.Height, format);
      for (int y = 0; y < c.Height; ++y)
        for (int i = 0; i < picture.Stride(); ++i) picture.ScanLine(y)[i] = static_cast<uint8_t>(random() & 0xFF);
      TYUVBuffer buffer(c.Width, c.Height);
      TBmp2YUV().Convert(picture, buffer.Planes());
      auto levels = [&](int x, int y) {
        const uint8_t* p = picture.ScanLine(y) + x * picture.BytesPerPixel();
        return testsupport::Bt601(p[2], p[1], p[0]);
      };
      // A hair over half a level: the fixed point's own rounding of the coefficients.
      constexpr double kRounding = 0.502;
      for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x)
          ASSERT_LE(std::fabs(buffer.At(0, x, y) - levels(x, y).Y), kRounding) << "luma at " << x << "," << y;
      for (int cy = 0; cy < buffer.PlaneHeight(1); ++cy)
        for (int cx = 0; cx < buffer.PlaneWidth(1); ++cx) {
          double u = 0, v = 0;
          int n = 0;
          for (int y = 2 * cy; y < std::min(2 * cy + 2, c.Height); ++y)
            for (int x = 2 * cx; x < std::min(2 * cx + 2, c.Width); ++x, ++n) {
              u += levels(x, y).U;
              v += levels(x, y).V;
            }
          ASSERT_LE(std::fabs(buffer.At(1, cx, cy) - u / n), kRounding) << "U at " << cx << "," << cy;
          ASSERT_LE(std::fabs(buffer.At(2, cx, cy) - v / n), kRounding) << "V at " << cx << "," << cy;
        }
    }
  }
}

// 24-bit rows may take a vector path that 32-bit ones do not: the same pixels must give the
// same levels bit for bit, whatever part of a row each path does.
TEST(Bmp2YUV, TwentyFourAndThirtyTwoBitPicturesGiveTheSameLevels) {
  std::mt19937 random(11);
  for (const int width : {16, 47, 100, 640}) {
    for (const int height : {1, 3, 8}) {
      SCOPED_TRACE(testing::Message() << width << "x" << height);
      TBitmap bgr(width, height, TPixelFormat::pf24bit);
      for (int y = 0; y < height; ++y)
        for (int i = 0; i < bgr.Stride(); ++i) bgr.ScanLine(y)[i] = static_cast<uint8_t>(random() & 0xFF);
      const TBitmap bgra = ChangeBitmapPixelFormat(bgr, TPixelFormat::pf32bit);
      TYUVBuffer fromBgr(width, height), fromBgra(width, height);
      TBmp2YUV converter;
      converter.Convert(bgr, fromBgr.Planes());
      converter.Convert(bgra, fromBgra.Planes());
      EXPECT_EQ(MaxDifference(fromBgr, fromBgra), 0);
    }
  }
}

TEST(Bmp2YUV, ConvertRowsUpdatesABandAsAWholeConversionWould) {
  struct TCase {
    int Width, Height, FirstRow, RowCount;
  } cases[] = {
      {48, 40, 0, 1},    // first pair only
      {48, 40, 3, 4},    // odd start: rows 2..7
      {48, 40, 10, 27},  // several chunk heights at once
      {48, 40, 39, 1},   // last row
      {48, 40, 0, 40},   // everything
      {48, 40, -7, 12},  // starts above the picture
      {48, 40, 30, 99},  // runs past its end
      {50, 37, 20, 17},  // odd height: the last row has no partner
      {33, 26, 5, 6},    // odd width
  };
  for (const TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (format == TPixelFormat::pf24bit ? "24" : "32") << "-bit " << c.Width << "x"
                                      << c.Height << " rows " << c.FirstRow << " +" << c.RowCount);
      const TBitmap before = Stripes(c.Width, c.Height, format, 0);
      // The next frame differs only inside the band, rounded out to whole row pairs.
      TBitmap after = before;
      const TBitmap changed = Stripes(c.Width, c.Height, format, 1);
      const int first = std::clamp(c.FirstRow, 0, c.Height) & ~1;
      const int end = std::min(c.Height, (c.FirstRow + c.RowCount + 1) & ~1);
      for (int y = first; y < end; ++y) std::copy_n(changed.ScanLine(y), after.Stride(), after.ScanLine(y));

      TBmp2YUV converter;
      TYUVBuffer updated(c.Width, c.Height);
      converter.Convert(before, updated.Planes());
      converter.ConvertRows(after, updated.Planes(), c.FirstRow, c.RowCount);
      TYUVBuffer whole(c.Width, c.Height);
      TBmp2YUV().Convert(after, whole.Planes());
      EXPECT_EQ(MaxDifference(updated, whole), 0);
    }
  }
}

TEST(Bmp2YUV, ConvertRowsTouchesNothingOutsideTheBand) {
  const TBitmap picture = Stripes(32, 24, TPixelFormat::pf32bit, 2);
  TYUVBuffer buffer(32, 24, 7);
  TBmp2YUV converter;
  converter.ConvertRows(picture, buffer.Planes(), 9, 6);  // rows 8..15, chroma rows 4..7
  for (int plane = 0; plane < 3; ++plane) {
    const int first = plane == 0 ? 8 : 4, end = plane == 0 ? 16 : 8;
    for (int y = 0; y < buffer.PlaneHeight(plane); ++y) {
      const bool inBand = y >= first && y < end;
      int untouched = 0;
      for (int x = 0; x < buffer.PlaneWidth(plane); ++x) untouched += buffer.At(plane, x, y) == 7;
      if (inBand) {
        EXPECT_LT(untouched, buffer.PlaneWidth(plane)) << "plane " << plane << " row " << y;
      } else {
        EXPECT_EQ(untouched, buffer.PlaneWidth(plane)) << "plane " << plane << " row " << y;
      }
    }
  }
  TYUVBuffer same(32, 24, 7);
  converter.ConvertRows(picture, same.Planes(), 5, 0);
  EXPECT_EQ(same.At(0, 0, 4), 7) << "an empty band converts nothing";
}

TEST(Bmp2YUV, ConvertRowsOfAnotherSizeConvertsTheWholePicture) {
  TBitmap picture(20, 10, TPixelFormat::pf24bit);
  picture.Fill(RGBColor(255, 255, 255));
  TYUVBuffer buffer(40, 20);
  TBmp2YUV converter;
  converter.ConvertRows(picture, buffer.Planes(), 0, 2);
  EXPECT_NEAR(buffer.At(0, 39, 19), 235, 1);
  EXPECT_NEAR(buffer.At(2, 19, 9), 128, 1);
}

TEST(Bmp2YUV, OddWidthChromaStaysInsideItsRow) {
  // Changing the first pixel of row 4 may change chroma row 2 only, never row 1 above it.
  for (const TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    SCOPED_TRACE(format == TPixelFormat::pf24bit ? "24-bit" : "32-bit");
    TBitmap picture(33, 8, format);
    picture.Fill(RGBColor(0, 0, 255));
    TYUVBuffer before(33, 8), after(33, 8);
    TBmp2YUV converter;
    converter.Convert(picture, before.Planes());
    uint8_t* first = picture.ScanLine(4);
    first[0] = 0, first[1] = 0, first[2] = 255;  // blue to red
    converter.Convert(picture, after.Planes());
    for (int plane = 1; plane < 3; ++plane)
      for (int x = 0; x < 17; ++x) {
        EXPECT_EQ(after.At(plane, x, 1), before.At(plane, x, 1)) << "plane " << plane << " column " << x;
        EXPECT_EQ(after.At(plane, x, 3), before.At(plane, x, 3)) << "plane " << plane << " column " << x;
      }
    EXPECT_NE(after.At(2, 0, 2), before.At(2, 0, 2));
  }
}

// Encoders hand out padded lines, but a packed buffer is just as valid: nothing past a line's
// width or after the last line is written, scaled or not. A line shorter than its plane is
// refused.
TEST(Bmp2YUV, WritesOnlyInsideThePlanes) {
  constexpr int kWidth = 6, kHeight = 5, kGuard = 8;
  constexpr uint8_t kUntouched = 0xA5;
  const int widths[3] = {kWidth, 3, 3}, heights[3] = {kHeight, 3, 3};
  std::vector<uint8_t> planes[3];
  TYUVPlanes tight;
  tight.Width = kWidth, tight.Height = kHeight;
  for (int p = 0; p < 3; ++p) {
    planes[p].assign(static_cast<size_t>(widths[p]) * heights[p] + kGuard, kUntouched);
    tight.Data[p] = planes[p].data();
    tight.Linesize[p] = widths[p];
  }
  TBitmap picture(kWidth, kHeight, TPixelFormat::pf24bit);
  picture.Fill(RGBColor(10, 20, 30));
  TBitmap larger(kWidth * 3, kHeight * 3, TPixelFormat::pf32bit);
  larger.Fill(RGBColor(10, 20, 30));
  TBmp2YUV converter;
  converter.Convert(picture, tight);
  converter.ConvertRows(picture, tight, 3, 2);
  converter.Convert(larger, tight);
  for (int p = 0; p < 3; ++p) {
    const size_t used = static_cast<size_t>(widths[p]) * heights[p];
    EXPECT_EQ(std::count(planes[p].begin() + static_cast<ptrdiff_t>(used), planes[p].end(), kUntouched), kGuard)
        << "plane " << p;
    EXPECT_EQ(std::count(planes[p].begin(), planes[p].begin() + static_cast<ptrdiff_t>(used), kUntouched), 0)
        << "plane " << p;
  }
  TYUVPlanes tooShort = tight;
  tooShort.Linesize[1] = 2;
  EXPECT_THROW(converter.Convert(picture, tooShort), EFramvexError);
  EXPECT_THROW(converter.ConvertRows(picture, tooShort, 0, 2), EFramvexError);
}
