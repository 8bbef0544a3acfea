// Pictures saved as BMP, JPEG and PNG and loaded back.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>

#include "framvex/graphics/ImageIO.h"
#include "framvex/util/Errors.h"
#include "framvex/util/FileUtils.h"
#include "TestSupport.h"

using namespace framvex;

namespace {

// Smooth colour ramps with a few hard edges; alpha ramps across for 32-bit pictures.
// Odd sizes catch row padding and chroma edges.
TBitmap TestPicture(TPixelFormat format, int width = 37, int height = 23) {
  // Both sides must be at least 2, because the ramps below divide by width - 1 and height - 1.
  TBitmap image(width, height, format);
  for (int y = 0; y < height; ++y) {
    uint8_t* p = image.ScanLine(y);
    for (int x = 0; x < width; ++x, p += image.BytesPerPixel()) {
      // Scaled so that the ramp spans the full byte range: at width 37, column 0 gives 0, column
      // 18 gives 127 and column 36 gives 255.
      p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (height - 1));
      // The hard edge: at width 37, columns 0 to 17 hold 200 and the rest hold 40.
      p[2] = x < width / 2 ? 200 : 40;
      // Runs from 0 at the top left to 255 at the bottom right; for 37 x 23 the divisor is 58,
      // which is exactly 36 + 22.
      if (format == TPixelFormat::pf32bit) p[3] = static_cast<uint8_t>((x + y) * 255 / (width + height - 2));
    }
  }
  return image;
}

// Distance between two pictures over their colour bytes; alpha is left out and checked through
// AlphaOf.
struct TDifference {
  double MeanColour = 0;
  int MaxColour = 0;
};

// Walks both pictures with the size of a, so b must be at least as large. Each is stepped by its
// own pixel size, which lets a 24-bit picture be compared with a 32-bit one.
TDifference ColourDifference(const TBitmap& a, const TBitmap& b) {
  TDifference d;
  long total = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        const int diff = std::abs(a.ScanLine(y)[x * a.BytesPerPixel() + c] - b.ScanLine(y)[x * b.BytesPerPixel() + c]);
        total += diff;
        d.MaxColour = std::max(d.MaxColour, diff);
      }
  // Averaged over colour bytes, not pixels: 37 x 23 gives 2553 samples. The 3.0 keeps the
  // arithmetic in floating point.
  d.MeanColour = static_cast<double>(total) / (3.0 * a.Width() * a.Height());
  return d;
}

// One value per pixel, row by row. A picture that is not 32-bit yields 255 throughout, so it
// compares equal to a fully opaque one.
std::vector<uint8_t> AlphaOf(const TBitmap& image) {
  std::vector<uint8_t> alpha;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      alpha.push_back(image.Format() == TPixelFormat::pf32bit ? image.ScanLine(y)[4 * x + 3] : 255);
  return alpha;
}

}  // namespace

// BMP and PNG must return the exact colours, while JPEG is allowed a mean error of 3 and a worst
// error of 40. Alpha is expected to survive in 32-bit PNG; in the other cases the loaded picture
// must come back opaque.
TEST(ImageIORoundTrip, SavesAndLoadsEveryKindAndPixelFormat) {
  struct TCase {
    TGPImageType Kind;
    TPixelFormat Format;
    bool KeepsAlpha;
    double MeanTolerance;
    int MaxTolerance;
  } cases[] = {
      {gitBMP, TPixelFormat::pf24bit, false, 0, 0},  {gitBMP, TPixelFormat::pf32bit, false, 0, 0},
      {gitPNG, TPixelFormat::pf24bit, false, 0, 0},  {gitPNG, TPixelFormat::pf32bit, true, 0, 0},
      {gitJPEG, TPixelFormat::pf24bit, false, 3.0, 40}, {gitJPEG, TPixelFormat::pf32bit, false, 3.0, 40},
  };
  testsupport::TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << ", " << (c.Format == TPixelFormat::pf24bit ? 24 : 32) << "-bit");
    const TBitmap original = TestPicture(c.Format);
    // The name is the same for every case, so each save after the first also replaces an earlier
    // picture.
    const std::string file = dir.File("round.trip");  // loading goes by content, not by name
    SaveGPImage(original, file, c.Kind, 90);
    // Indexed by the TGPImageType value, so the entries must stay in the order of that enum: BMP,
    // JPEG, PNG.
    const int expectedKind[] = {ikBMP, ikJPEG, ikPNG};
    EXPECT_EQ(ImageType(file), expectedKind[c.Kind]);

    const TBitmap loaded = LoadGPImage(file);
    // Asserted, not just expected, because ColourDifference would read outside a loaded picture
    // that came back smaller.
    ASSERT_EQ(loaded.Width(), original.Width());
    ASSERT_EQ(loaded.Height(), original.Height());
    const TDifference d = ColourDifference(original, loaded);
    EXPECT_LE(d.MeanColour, c.MeanTolerance);
    EXPECT_LE(d.MaxColour, c.MaxTolerance);
    const std::vector<uint8_t> opaque(static_cast<size_t>(original.Width()) * original.Height(), 255);
    EXPECT_EQ(AlphaOf(loaded), c.KeepsAlpha ? AlphaOf(original) : opaque);

    int width = 0, height = 0;
    // The size query on its own must agree with the full load.
    GPImageSize(file, width, height);
    EXPECT_EQ(width, original.Width());
    EXPECT_EQ(height, original.Height());
    EXPECT_TRUE(dir.List() == std::vector<std::string>{"round.trip"}) << "a temporary file was left";
  }
}

TEST(ImageIORoundTrip, HigherJpegQualityIsLargerAndCloser) {
  const TBitmap original = TestPicture(TPixelFormat::pf24bit, 96, 64);
  const int qualities[] = {10, 50, 95};
  // Starting values that the first quality beats in any case; from then on each JPEG must be
  // strictly larger and strictly closer than the one before.
  size_t previousBytes = 0;
  double previousError = 1e9;
  for (const int quality : qualities) {
    SCOPED_TRACE(quality);
    const std::vector<uint8_t> jpeg = EncodeJpeg(original, quality);
    const double error = ColourDifference(original, LoadGPImageFromMemory(jpeg)).MeanColour;
    EXPECT_GT(jpeg.size(), previousBytes);
    EXPECT_LT(error, previousError);
    previousBytes = jpeg.size();
    previousError = error;
  }
}

TEST(ImageIORoundTrip, PngAlphaComesFromTheMask) {
  // Decoded with libpng's own simplified reader, independent of ours.
  auto decodeRgba = [](const std::vector<uint8_t>& png, int& colorType) {
    // The colour type stored in the file: 8 signature bytes, 8 of chunk length and name, then 4 of
    // width, 4 of height and 1 of bit depth put it at offset 25. It is read here because the
    // decoder below delivers RGBA whatever was stored.
    colorType = png[25];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer from it: 9 x 5 pixels at 4
    // bytes make 180.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image), 0);
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    return pixels;
  };
  const TBitmap picture24 = TestPicture(TPixelFormat::pf24bit, 9, 5);
  const TBitmap picture32 = TestPicture(TPixelFormat::pf32bit, 9, 5);
  TMask mask(9, 5, 0);
  mask.FillRect(2, 1, 4, 3, 1);
  // A lone pixel in the last column, to show up an error at the end of a row.
  mask.ScanLine(0)[8] = 1;

  struct TCase {
    const char* Name;
    const TBitmap* Picture;
    const TMask* Mask;
    int ColorType;
  } cases[] = {
      {"24-bit with mask", &picture24, &mask, PNG_COLOR_TYPE_RGB_ALPHA},
      {"32-bit with mask: the mask wins", &picture32, &mask, PNG_COLOR_TYPE_RGB_ALPHA},
      {"32-bit alone keeps its alpha", &picture32, nullptr, PNG_COLOR_TYPE_RGB_ALPHA},
      {"24-bit alone has no alpha", &picture24, nullptr, PNG_COLOR_TYPE_RGB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    int colorType = -1;
    const std::vector<uint8_t> rgba = decodeRgba(EncodePng(*c.Picture, c.Mask), colorType);
    EXPECT_EQ(colorType, c.ColorType);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x) {
        const uint8_t* got = &rgba[(y * 9 + x) * 4];
        const uint8_t* want = c.Picture->ScanLine(y) + x * c.Picture->BytesPerPixel();
        // The decoder delivers red first while TBitmap keeps blue first, so bytes 0 and 2 trade
        // places.
        EXPECT_EQ(got[0], want[2]);
        EXPECT_EQ(got[1], want[1]);
        EXPECT_EQ(got[2], want[0]);
        int alpha = c.Picture->Format() == TPixelFormat::pf32bit ? want[3] : 255;
        // A mask replaces the picture's own alpha altogether: 1 becomes transparent, anything else
        // opaque, even where the 32-bit ramp holds another value.
        if (c.Mask) alpha = c.Mask->ScanLine(y)[x] == 1 ? 0 : 255;
        EXPECT_EQ(got[3], alpha) << x << "," << y;
      }
  }
  // A mask whose size differs from the picture's must raise, not be cropped or stretched.
  const TMask wrongSize(4, 4, 0);
  EXPECT_THROW(EncodePng(picture24, &wrongSize), EFramvexError);
}

TEST(ImageIORoundTrip, JpegQualityOutOfRangeIsClamped) {
  const TBitmap original = TestPicture(TPixelFormat::pf24bit);
  // Whole files are compared byte for byte, so 0 must encode exactly as 1 does, and 250 as 100.
  EXPECT_EQ(EncodeJpeg(original, 0), EncodeJpeg(original, 1));
  EXPECT_EQ(EncodeJpeg(original, 250), EncodeJpeg(original, 100));
}
