// The drawing surface: alpha, "over" on transparent frames, clipping and stretching.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include "framvex/graphics/Graphics.h"

using namespace framvex;

namespace {

using TPixel = std::array<int, 4>;  // B, G, R, A

TPixel At(const TBitmap& image, int x, int y) {
  const uint8_t* p = image.ScanLine(y) + x * image.BytesPerPixel();
  return {p[0], p[1], p[2], image.Format() == TPixelFormat::pf32bit ? p[3] : 255};
}

void Set(TBitmap& image, int x, int y, TPixel v) {
  uint8_t* p = image.ScanLine(y) + x * image.BytesPerPixel();
  for (int c = 0; c < image.BytesPerPixel(); ++c) p[c] = static_cast<uint8_t>(v[c]);
}

// Straight-alpha "over", in floating point, as the reference.
TPixel Over(TPixel source, TPixel target) {
  const double as = source[3] / 255.0, at = target[3] / 255.0;
  const double ao = as + at * (1 - as);
  TPixel out{};
  for (int c = 0; c < 3; ++c) out[c] = static_cast<int>(std::lround((source[c] * as + target[c] * at * (1 - as)) / ao));
  out[3] = static_cast<int>(std::lround(ao * 255));
  return out;
}

void ExpectNear(TPixel got, TPixel want, int tolerance, const char* what) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << what << ", channel " << c;
}

}  // namespace

TEST(GraphicsDraw, SourceAlphaCopiesLeavesOrBlends) {
  TBitmap logo(4, 1, TPixelFormat::pf32bit);
  const TPixel sources[4] = {{10, 20, 30, 255}, {10, 20, 30, 0}, {200, 100, 50, 128}, {0, 255, 0, 1}};
  for (int x = 0; x < 4; ++x) Set(logo, x, 0, sources[x]);
  for (const TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    SCOPED_TRACE(format == TPixelFormat::pf24bit ? "24-bit surface" : "32-bit opaque surface");
    TBitmap frame(4, 1, format);
    frame.Fill(RGBColor(100, 110, 120));
    TGPGraphics(frame).DrawImage(logo, 0, 0);
    const TPixel background{120, 110, 100, 255};
    EXPECT_EQ(At(frame, 0, 0), (TPixel{10, 20, 30, 255}));
    EXPECT_EQ(At(frame, 1, 0), background);
    ExpectNear(At(frame, 2, 0), Over(sources[2], background), 1, "half");
    ExpectNear(At(frame, 3, 0), Over(sources[3], background), 1, "almost nothing");
  }
}

TEST(GraphicsDraw, OverOnATransparentFrameKeepsItTransparent) {
  // A logo painted on a PNG frame whose pixels are partly transparent.
  TBitmap frame(5, 1, TPixelFormat::pf32bit);
  const TPixel targets[5] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {255, 0, 0, 255}, {255, 0, 0, 128}};
  TBitmap logo(5, 1, TPixelFormat::pf32bit);
  const TPixel sources[5] = {{0, 0, 255, 255}, {0, 0, 255, 0}, {0, 0, 255, 128}, {0, 255, 0, 128}, {0, 255, 0, 128}};
  for (int x = 0; x < 5; ++x) {
    Set(frame, x, 0, targets[x]);
    Set(logo, x, 0, sources[x]);
  }
  TGPGraphics(frame).DrawImage(logo, 0, 0);
  EXPECT_EQ(At(frame, 0, 0), (TPixel{0, 0, 255, 255}));
  EXPECT_EQ(At(frame, 1, 0), (TPixel{0, 0, 0, 0})) << "no logo here: the frame stays transparent";
  EXPECT_EQ(At(frame, 2, 0), (TPixel{0, 0, 255, 128})) << "half a logo over nothing is half visible, not darkened";
  ExpectNear(At(frame, 3, 0), Over(sources[3], targets[3]), 1, "over opaque");
  ExpectNear(At(frame, 4, 0), Over(sources[4], targets[4]), 1, "over half transparent");

  // A 24-bit picture on a transparent frame makes it opaque where it lands.
  TBitmap photo(2, 1, TPixelFormat::pf24bit);
  photo.Fill(RGBColor(1, 2, 3));
  TBitmap empty(3, 1, TPixelFormat::pf32bit);
  TGPGraphics(empty).DrawImage(photo, 1, 0);
  EXPECT_EQ(At(empty, 0, 0), (TPixel{0, 0, 0, 0}));
  EXPECT_EQ(At(empty, 1, 0), (TPixel{3, 2, 1, 255}));
  EXPECT_EQ(At(empty, 2, 0), (TPixel{3, 2, 1, 255}));
}

TEST(GraphicsDraw, ClipsToTheSurface) {
  TBitmap picture(4, 3, TPixelFormat::pf24bit);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) Set(picture, x, y, {x * 40, y * 50, 200, 255});
  const struct { int X, Y; } places[] = {{0, 0}, {-2, -1}, {3, 2}, {-3, 3}, {5, 0}, {-4, -3}, {INT_MAX - 1, 0}, {0, INT_MIN + 1}};
  for (const auto& at : places) {
    SCOPED_TRACE(testing::Message() << "at " << at.X << "," << at.Y);
    TBitmap frame(5, 4, TPixelFormat::pf32bit);
    frame.Fill(RGBColor(9, 9, 9));
    TGPGraphics(frame).DrawImage(picture, at.X, at.Y);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const int64_t sx = int64_t{x} - at.X, sy = int64_t{y} - at.Y;
        const bool covered = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
        EXPECT_EQ(At(frame, x, y), covered ? At(picture, int(sx), int(sy)) : (TPixel{9, 9, 9, 255})) << x << "," << y;
      }
  }
}

TEST(GraphicsDraw, StretchesBilinearly) {
  TBitmap solid(3, 2, TPixelFormat::pf24bit);
  solid.Fill(RGBColor(10, 200, 50));
  const TBitmap big = StretchBitmap(solid, 11, 7);
  ASSERT_EQ(big.Width(), 11);
  ASSERT_EQ(big.Height(), 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 11; ++x) ExpectNear(At(big, x, y), {50, 200, 10, 255}, 1, "solid stays solid");

  // A hard edge becomes a ramp, not a step.
  TBitmap edge(4, 1, TPixelFormat::pf32bit);
  for (int x = 0; x < 4; ++x) Set(edge, x, 0, x < 2 ? TPixel{0, 0, 0, 255} : TPixel{255, 255, 255, 255});
  const TBitmap ramp = StretchBitmap(edge, 16, 1);
  int between = 0;
  for (int x = 1; x < 16; ++x) {
    EXPECT_GE(At(ramp, x, 0)[1], At(ramp, x - 1, 0)[1]);
    between += At(ramp, x, 0)[1] > 20 && At(ramp, x, 0)[1] < 235;
  }
  EXPECT_EQ(At(ramp, 0, 0)[1], 0);
  EXPECT_EQ(At(ramp, 15, 0)[1], 255);
  EXPECT_GE(between, 2) << "interpolated, not nearest";

  // DrawImage stretches to its rectangle and draws nothing outside it.
  TBitmap red(2, 2, TPixelFormat::pf32bit);
  red.Fill(RGBColor(255, 0, 0));
  TBitmap frame(6, 6, TPixelFormat::pf24bit);
  TGPGraphics(frame).DrawImage(red, 1, 2, 3, 4);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 4 && y >= 2 && y < 6;
      EXPECT_EQ(At(frame, x, y), inside ? (TPixel{0, 0, 255, 255}) : (TPixel{0, 0, 0, 255})) << x << "," << y;
    }
}

TEST(GraphicsDraw, StretchedEdgesDoNotShowHiddenColour) {
  // Opaque red in the middle; the invisible border carries green colour values.
  TBitmap logo(4, 4, TPixelFormat::pf32bit);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool centre = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      Set(logo, x, y, centre ? TPixel{0, 0, 255, 255} : TPixel{0, 255, 0, 0});
    }
  const TBitmap big = StretchBitmap(logo, 16, 16);
  int partlyVisible = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const TPixel p = At(big, x, y);
      if (p[3] == 0) continue;
      partlyVisible += p[3] < 255;
      EXPECT_LE(p[1], 2) << "green bled in at " << x << "," << y << " alpha " << p[3];
      EXPECT_GE(p[2], 250) << x << "," << y;
    }
  EXPECT_GT(partlyVisible, 0);
  EXPECT_EQ(At(big, 8, 8)[3], 255);
  EXPECT_EQ(At(big, 0, 0)[3], 0);
}

TEST(GraphicsDraw, FillRectIsClippedAndOpaque) {
  TBitmap frame(4, 3, TPixelFormat::pf32bit);
  TGPGraphics surface(frame);
  surface.FillRect(-1, -1, 3, 2, RGBColor(10, 20, 30));
  surface.FillRect(3, 2, 100, 100, RGBColor(1, 2, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      TPixel want{0, 0, 0, 0};
      if (x < 2 && y < 1) want = {30, 20, 10, 255};
      if (x == 3 && y == 2) want = {3, 2, 1, 255};
      EXPECT_EQ(At(frame, x, y), want) << x << "," << y;
    }
}
