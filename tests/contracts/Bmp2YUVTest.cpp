// Pictures into the encoder's YUV 4:2:0 buffer: BT.601 limited range, whole or by bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "graphics/Bmp2YUV.h"
#include "util/Errors.h"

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
      // Same size, and scaled from another size: both paths must keep the colour.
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
              ASSERT_NEAR(buffer.At(plane, x, y), (plane == 0 ? c.Y : plane == 1 ? c.U : c.V), 1)
                  << "plane " << plane << " at " << x << "," << y;
      }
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
      {50, 37, 20, 17},  // odd height: converted whole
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

      // A band that covers the picture is the exact whole conversion (Convert may take a
      // quicker, less exact path).
      TBmp2YUV converter;
      TYUVBuffer updated(c.Width, c.Height);
      converter.ConvertRows(before, updated.Planes(), 0, c.Height);
      converter.ConvertRows(after, updated.Planes(), c.FirstRow, c.RowCount);
      TYUVBuffer whole(c.Width, c.Height);
      TBmp2YUV().ConvertRows(after, whole.Planes(), 0, c.Height);
      EXPECT_LE(MaxDifference(updated, whole), 1);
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

TEST(Bmp2YUV, RefusesBuffersTooNarrowForVectorWrites) {
  // libswscale writes whole vectors: a buffer packed to the exact width would be overrun.
  TBitmap picture(6, 4, TPixelFormat::pf24bit);
  std::vector<uint8_t> y(6 * 4), u(3 * 2), v(3 * 2);
  TYUVPlanes tight;
  tight.Data[0] = y.data(), tight.Data[1] = u.data(), tight.Data[2] = v.data();
  tight.Linesize[0] = 6, tight.Linesize[1] = 3, tight.Linesize[2] = 3;
  tight.Width = 6, tight.Height = 4;
  TBmp2YUV converter;
  EXPECT_THROW(converter.Convert(picture, tight), EFramvexError);
  EXPECT_THROW(converter.ConvertRows(picture, tight, 0, 2), EFramvexError);
}
