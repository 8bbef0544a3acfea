// Stretching is bilinear at every size: held to a bilinear stretch worked out here in floating
// point, for pictures with sides of one to a few pixels as well as ordinary ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Bt601Reference.h"
#include "framvex/graphics/Graphics.h"
#include "graphics/Bmp2YUV.h"

using namespace framvex;

namespace {

struct TSizes {
  int SourceWidth, SourceHeight, TargetWidth, TargetHeight;
};

// Enlarged: sides of 1, 2 and 3 pixels, the sizes around them, one side kept, ordinary sizes.
const TSizes kSizes[] = {
    {1, 5, 4, 8},   {5, 1, 8, 4},  {2, 2, 4, 4},      {3, 1, 4, 4},         {2, 3, 8, 8},
    {3, 3, 4, 4},   {2, 2, 3, 3},  {3, 2, 16, 12},    {4, 4, 8, 8},         {8, 8, 16, 16},
    {5, 7, 12, 9},  {2, 40, 2, 80}, {64, 48, 160, 120}, {320, 240, 640, 480},
};

// Pixel centres mapped onto the source, clamped to its edge pixels.
double SourceCoordinate(int target, int sourceSide, int targetSide) {
  const double c = (target + 0.5) * sourceSide / targetSide - 0.5;
  return std::clamp(c, 0.0, sourceSide - 1.0);
}

// Channel C of Source (BytesPerPixel apart) stretched bilinearly, at target pixel X, Y.
double Bilinear(const std::vector<double>& source, int width, int height, const TSizes& s, int x, int y) {
  const double fx = SourceCoordinate(x, width, s.TargetWidth), fy = SourceCoordinate(y, height, s.TargetHeight);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
  const double ax = fx - x0, ay = fy - y0;
  auto at = [&](int xx, int yy) { return source[static_cast<size_t>(yy) * width + xx]; };
  return (at(x0, y0) * (1 - ax) + at(x1, y0) * ax) * (1 - ay) + (at(x0, y1) * (1 - ax) + at(x1, y1) * ax) * ay;
}

// The reference stretch of every channel of Picture, as planes of doubles.
std::vector<std::vector<double>> ReferenceStretch(const TBitmap& picture, const TSizes& s) {
  const int channels = picture.BytesPerPixel();
  std::vector<std::vector<double>> out(static_cast<size_t>(channels));
  for (int c = 0; c < channels; ++c) {
    std::vector<double> plane;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) plane.push_back(picture.ScanLine(y)[x * channels + c]);
    for (int y = 0; y < s.TargetHeight; ++y)
      for (int x = 0; x < s.TargetWidth; ++x) out[c].push_back(Bilinear(plane, picture.Width(), picture.Height(), s, x, y));
  }
  return out;
}

double Psnr(double squaredErrors, size_t count) {
  if (squaredErrors == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(count) / squaredErrors);
}

// Random colours, alpha 255: every pixel differs from its neighbours, so a repeated pixel
// instead of an interpolated one costs many decibels.
TBitmap Noise(int width, int height, TPixelFormat format, unsigned seed) {
  std::mt19937 random(seed);
  TBitmap picture(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture.ScanLine(y) + x * picture.BytesPerPixel();
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(random() & 0xFF);
      if (format == TPixelFormat::pf32bit) p[3] = 255;
    }
  return picture;
}

std::string Name(const TSizes& s) {
  return std::to_string(s.SourceWidth) + "x" + std::to_string(s.SourceHeight) + " to " +
         std::to_string(s.TargetWidth) + "x" + std::to_string(s.TargetHeight);
}

// Rounding to levels alone costs about 59 dB; a nearest-neighbour stretch of noise 15 to 25.
constexpr double kMinPsnr = 45;

}  // namespace

TEST(StretchQuality, EverySizeIsInterpolatedBilinearly) {
  for (const TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    for (const TSizes& s : kSizes) {
      SCOPED_TRACE(Name(s) + (format == TPixelFormat::pf24bit ? ", 24-bit" : ", 32-bit"));
      const TBitmap source = Noise(s.SourceWidth, s.SourceHeight, format, 11);
      const TBitmap stretched = StretchBitmap(source, s.TargetWidth, s.TargetHeight);
      ASSERT_EQ(stretched.Width(), s.TargetWidth);
      ASSERT_EQ(stretched.Height(), s.TargetHeight);
      const auto reference = ReferenceStretch(source, s);
      double errors = 0;
      for (int y = 0; y < s.TargetHeight; ++y)
        for (int x = 0; x < s.TargetWidth; ++x)
          for (int c = 0; c < 3; ++c) {
            const double d = stretched.ScanLine(y)[x * stretched.BytesPerPixel() + c] -
                             reference[c][static_cast<size_t>(y) * s.TargetWidth + x];
            errors += d * d;
          }
      EXPECT_GE(Psnr(errors, static_cast<size_t>(s.TargetWidth) * s.TargetHeight * 3), kMinPsnr);
      if (format == TPixelFormat::pf32bit) {
        for (int y = 0; y < s.TargetHeight; ++y)
          for (int x = 0; x < s.TargetWidth; ++x) ASSERT_EQ(stretched.ScanLine(y)[x * 4 + 3], 255) << x << "," << y;
      }
    }
  }
}

// Pictures with transparent holes: the colour, weighted by alpha, and the alpha itself follow
// the bilinear stretch of the weighted picture.
TEST(StretchQuality, TranslucentSmallPicturesAreInterpolatedToo) {
  const TSizes cases[] = {{2, 2, 4, 4}, {3, 1, 8, 4}, {2, 3, 8, 8}, {3, 3, 16, 16}, {16, 12, 40, 36}};
  for (const TSizes& s : cases) {
    SCOPED_TRACE(Name(s));
    TBitmap source = Noise(s.SourceWidth, s.SourceHeight, TPixelFormat::pf32bit, 5);
    for (int y = 0; y < s.SourceHeight; ++y)
      for (int x = 0; x < s.SourceWidth; ++x)
        if ((x + y) % 2 == 1) source.ScanLine(y)[x * 4 + 3] = 0;  // a hole, as a GIF's missing pixels
    TBitmap weighted = source;
    for (int y = 0; y < s.SourceHeight; ++y)
      for (int x = 0; x < s.SourceWidth; ++x) {
        uint8_t* p = weighted.ScanLine(y) + x * 4;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::lround(p[c] * p[3] / 255.0));
      }
    const auto reference = ReferenceStretch(weighted, s);
    const TBitmap stretched = StretchBitmap(source, s.TargetWidth, s.TargetHeight);
    double errors = 0;
    for (int y = 0; y < s.TargetHeight; ++y)
      for (int x = 0; x < s.TargetWidth; ++x) {
        const uint8_t* p = stretched.ScanLine(y) + x * 4;
        const size_t i = static_cast<size_t>(y) * s.TargetWidth + x;
        for (int c = 0; c < 3; ++c) {
          const double d = p[c] * p[3] / 255.0 - reference[c][i];
          errors += d * d;
        }
        const double d = p[3] - reference[3][i];
        errors += d * d;
      }
    EXPECT_GE(Psnr(errors, static_cast<size_t>(s.TargetWidth) * s.TargetHeight * 4), kMinPsnr - 5);
  }
}

// Video frames are stretched on their way into YUV by the same rule.
TEST(StretchQuality, VideoFramesOfSmallPicturesAreInterpolated) {
  const TSizes cases[] = {{2, 2, 4, 4}, {3, 1, 4, 4}, {2, 3, 8, 8}, {1, 3, 4, 4}, {64, 48, 160, 120}};
  for (const TSizes& s : cases) {
    SCOPED_TRACE(Name(s));
    const TBitmap source = Noise(s.SourceWidth, s.SourceHeight, TPixelFormat::pf24bit, 3);
    const auto reference = ReferenceStretch(source, s);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < reference[0].size(); ++i)
      for (const int c : {2, 1, 0}) rgb.push_back(static_cast<uint8_t>(std::lround(reference[c][i])));
    const testsupport::TYuvFrame want = testsupport::ExactYuv420(rgb, s.TargetWidth, s.TargetHeight);

    std::vector<uint8_t> y(want.Y.size()), u(want.U.size()), v(want.V.size());
    TYUVPlanes planes;
    planes.Width = s.TargetWidth;
    planes.Height = s.TargetHeight;
    planes.Data[0] = y.data();
    planes.Data[1] = u.data();
    planes.Data[2] = v.data();
    planes.Linesize[0] = s.TargetWidth;
    planes.Linesize[1] = planes.Linesize[2] = (s.TargetWidth + 1) / 2;
    TBmp2YUV().Convert(source, planes);
    double errors = 0;
    for (size_t i = 0; i < y.size(); ++i) errors += (y[i] - want.Y[i]) * double(y[i] - want.Y[i]);
    EXPECT_GE(Psnr(errors, y.size()), kMinPsnr) << "luma";
  }
}

// A narrow picture made wider but shorter: along its length it is reduced exactly as a wide
// picture of the same rows is.
TEST(StretchQuality, ANarrowPictureIsReducedAlongItsLengthLikeAWideOne) {
  struct TCase {
    int Narrow, Long, Wide, Short;
    bool Vertical;  // narrow in width, long in height
  } cases[] = {{3, 60, 8, 30, true}, {2, 50, 12, 20, true}, {3, 61, 16, 17, false}, {2, 40, 6, 35, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Narrow) + " by " + std::to_string(c.Long) + (c.Vertical ? ", standing" : ", lying"));
    // One colour across the narrow side, a different one at every step along the long side.
    auto lines = [&](int across) {
      const TBitmap colours = Noise(1, c.Long, TPixelFormat::pf24bit, 9);
      TBitmap picture(c.Vertical ? across : c.Long, c.Vertical ? c.Long : across, TPixelFormat::pf24bit);
      for (int along = 0; along < c.Long; ++along)
        for (int a = 0; a < across; ++a) {
          uint8_t* p = c.Vertical ? picture.ScanLine(along) + a * 3 : picture.ScanLine(a) + along * 3;
          std::memcpy(p, colours.ScanLine(along), 3);
        }
      return picture;
    };
    const int width = c.Vertical ? c.Wide : c.Short, height = c.Vertical ? c.Short : c.Wide;
    const TBitmap narrow = StretchBitmap(lines(c.Narrow), width, height);
    const TBitmap wide = StretchBitmap(lines(c.Wide), width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width * 3; ++x)
        ASSERT_NEAR(narrow.ScanLine(y)[x], wide.ScanLine(y)[x], 1) << "at byte " << x << " of row " << y;
  }
}
