// BMP files of every kind the reader knows, built byte by byte here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "TestSupport.h"
#include "graphics/ImageIO.h"
#include "util/Errors.h"

using namespace framvex;

namespace {

using testsupport::PixelsOf;
using testsupport::TBgra;

struct TBmpLayout {
  uint32_t HeaderBytes = 40;
  int32_t Width = 0;
  int32_t Height = 0;  // negative: top row first
  uint16_t Bits = 24;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;
  std::vector<uint32_t> Masks;    // after a 40-byte header, or inside a longer one
  std::vector<TBgra> Palette;     // written as 4 bytes, or 3 for the 12-byte header
  std::vector<uint8_t> Pixels;    // exactly as stored
};

void Put(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> BuildBmp(const TBmpLayout& s) {
  const bool masksOutside = s.HeaderBytes == 40 && !s.Masks.empty();
  const size_t entryBytes = s.HeaderBytes == 12 ? 3 : 4;
  const size_t paletteAt = 14 + s.HeaderBytes + (masksOutside ? 4 * s.Masks.size() : 0);
  const size_t pixelsAt = paletteAt + entryBytes * s.Palette.size();
  // Room for every field of the 40-byte header even when the header is shorter; cut after.
  std::vector<uint8_t> out(std::max<size_t>(pixelsAt, 14 + 40 + 16), 0);
  out[0] = 'B';
  out[1] = 'M';
  Put(out, 10, static_cast<uint32_t>(pixelsAt), 4);
  Put(out, 14, s.HeaderBytes, 4);
  if (s.HeaderBytes == 12) {
    Put(out, 18, static_cast<uint32_t>(s.Width), 2);
    Put(out, 20, static_cast<uint32_t>(s.Height), 2);
    Put(out, 22, 1, 2);
    Put(out, 24, s.Bits, 2);
  } else {
    Put(out, 18, static_cast<uint32_t>(s.Width), 4);
    Put(out, 22, static_cast<uint32_t>(s.Height), 4);
    Put(out, 26, 1, 2);
    Put(out, 28, s.Bits, 2);
    Put(out, 30, s.Compression, 4);
    Put(out, 46, s.ColorsUsed, 4);
    for (size_t i = 0; i < s.Masks.size(); ++i) Put(out, 54 + 4 * i, s.Masks[i], 4);
  }
  for (size_t i = 0; i < s.Palette.size(); ++i)
    std::memcpy(out.data() + paletteAt + entryBytes * i, s.Palette[i].data(), entryBytes);
  out.resize(pixelsAt);
  out.insert(out.end(), s.Pixels.begin(), s.Pixels.end());
  Put(out, 2, static_cast<uint32_t>(out.size()), 4);
  return out;
}

// Rows as given, each padded to 4 bytes.
std::vector<uint8_t> Rows(std::initializer_list<std::vector<uint8_t>> rows) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}


const TBgra kRed{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kBlue{255, 0, 0, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255}, kNone{0, 0, 0, 0};

struct TReadCase {
  const char* Name;
  TBmpLayout Layout;
  std::vector<TBgra> Expected;  // top row first
};

std::vector<TReadCase> ReadCases() {
  const std::vector<TBgra> rgbPalette = {kRed, kGreen, kBlue, kWhite};
  std::vector<TReadCase> cases;
  // 3 x 2 pictures; stored bottom row first unless the height is negative.
  cases.push_back({"1-bit", {40, 3, 2, 1, 0, 2, {}, {kBlack, kWhite}, Rows({{0b01000000}, {0b10100000}})},
                   {kWhite, kBlack, kWhite, kBlack, kWhite, kBlack}});
  cases.push_back({"4-bit, three colours used", {40, 3, 2, 4, 0, 3, {}, {kRed, kGreen, kBlue}, Rows({{0x01, 0x20}, {0x21, 0x00}})},
                   {kBlue, kGreen, kRed, kRed, kGreen, kBlue}});
  cases.push_back({"8-bit", {40, 3, 2, 8, 0, 0, {}, rgbPalette, Rows({{3, 2, 1}, {0, 1, 2}})},
                   {kRed, kGreen, kBlue, kWhite, kBlue, kGreen}});
  cases.push_back({"8-bit, index past the palette is black", {40, 1, 1, 8, 0, 2, {}, {kRed, kGreen}, Rows({{200}})},
                   {kBlack}});
  cases.push_back({"8-bit, 12-byte header", {12, 2, 1, 8, 0, 0, {}, rgbPalette, Rows({{2, 3}})}, {kBlue, kWhite}});
  cases.push_back({"24-bit bottom-up", {40, 3, 2, 24, 0, 0, {}, {}, Rows({{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 4, 5, 6, 7, 8, 9}})},
                   {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, kBlue, kGreen, kRed}});
  cases.push_back({"24-bit top-down", {40, 3, -2, 24, 0, 0, {}, {}, Rows({{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 4, 5, 6, 7, 8, 9}})},
                   {kBlue, kGreen, kRed, {1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}}});
  cases.push_back({"32-bit, all fourth bytes 0, is opaque", {40, 2, 1, 32, 0, 0, {}, {}, Rows({{10, 20, 30, 0, 40, 50, 60, 0}})},
                   {{10, 20, 30, 255}, {40, 50, 60, 255}}});
  cases.push_back({"32-bit with alpha bytes", {40, 2, 1, 32, 0, 0, {}, {}, Rows({{10, 20, 30, 0, 40, 50, 60, 128}})},
                   {{10, 20, 30, 0}, {40, 50, 60, 128}}});
  cases.push_back({"32-bit bit fields with alpha, V5 header",
                   {124, 2, 1, 32, 3, 0, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {}, Rows({{10, 20, 30, 0, 40, 50, 60, 200}})},
                   {{10, 20, 30, 0}, {40, 50, 60, 200}}});
  cases.push_back({"32-bit bit fields, masks after the header, no alpha",
                   {40, 1, 1, 32, 3, 0, {0x000000FF, 0x0000FF00, 0x00FF0000}, {}, Rows({{30, 20, 10, 0}})},
                   {{10, 20, 30, 255}}});
  cases.push_back({"16-bit 5-6-5 bit fields", {40, 2, 1, 16, 3, 0, {0xF800, 0x07E0, 0x001F}, {}, Rows({{0x00, 0xF8, 0x1F, 0x00}})},
                   {kRed, kBlue}});
  cases.push_back({"16-bit 5-5-5", {40, 2, 1, 16, 0, 0, {}, {}, Rows({{0xE0, 0x03, 0x00, 0x7C}})}, {kGreen, kRed}});
  // RLE8, 4 x 3: bottom row a run of 4 x index 1; middle row a literal run 2 0 3 then the
  // line ends early; top row starts after a delta of 2, has a run of 2 x index 3 and the picture ends there.
  cases.push_back({"RLE8", {40, 4, 3, 8, 1, 0, {}, rgbPalette, {4, 1, 0, 0, 0, 3, 2, 0, 3, 0, 0, 0, 0, 2, 2, 0, 2, 3, 0, 1}},
                   {kNone, kNone, kWhite, kWhite, kBlue, kRed, kWhite, kNone, kGreen, kGreen, kGreen, kGreen}});
  // RLE4, 5 x 1: a run of 3 alternating 1 and 2, then a literal run of 2 x (3, 0).
  cases.push_back({"RLE4", {40, 5, 1, 4, 2, 0, {}, rgbPalette, {3, 0x12, 0, 3, 0x30, 0x30, 0, 1}},
                   {kGreen, kBlue, kGreen, kWhite, kRed}});
  return cases;
}

}  // namespace

TEST(ImageIOBmpRead, DecodesEveryKindIntoBgra) {
  testsupport::TTempDir dir;
  for (const auto& c : ReadCases()) {
    SCOPED_TRACE(c.Name);
    const std::string file = dir.File("case.bmp");
    testsupport::WriteFileBytes(file, BuildBmp(c.Layout));
    TBitmap image;
    ASSERT_NO_THROW(image = LoadGPImage(file));
    EXPECT_EQ(image.Format(), TPixelFormat::pf32bit);
    EXPECT_EQ(image.Width(), c.Layout.Width);
    EXPECT_EQ(image.Height(), std::abs(c.Layout.Height));
    EXPECT_EQ(PixelsOf(image), c.Expected);
    int width = 0, height = 0;
    GPImageSize(file, width, height);
    EXPECT_EQ(width, c.Layout.Width);
    EXPECT_EQ(height, std::abs(c.Layout.Height));
  }
}

TEST(ImageIOBmpRead, RefusesDamagedOrUnknownBmp) {
  struct TBadCase {
    const char* Name;
    TBmpLayout Layout;
    size_t KeepBytes;  // 0 = whole file
    const char* Expected;
  } cases[] = {
      {"pixels cut short", {40, 3, 2, 24, 0, 0, {}, {}, Rows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}})}, 54 + 14,
       "is not a whole BMP picture: the pixel data ends early"},
      {"header cut short", {40, 3, 2, 24, 0, 0, {}, {}, {}}, 30, "is not a whole BMP picture: the header ends early"},
      {"palette cut short", {40, 2, 1, 8, 0, 0, {}, {kRed, kGreen, kBlue, kWhite}, Rows({{0, 1}})}, 54 + 6,
       "is not a whole BMP picture: the palette ends early"},
      {"RLE without its end", {40, 4, 3, 8, 1, 0, {}, {kRed}, {4, 0, 0, 0}}, 0, "the compressed pixel data ends early"},
      {"zero width", {40, 0, 2, 24, 0, 0, {}, {}, {}}, 0, "its size 0 x 2 pixels is not valid"},
      {"too large", {40, 30000, 30000, 24, 0, 0, {}, {}, {}}, 0, "claims a picture of 30000 x 30000 pixels, too large to load"},
      {"embedded JPEG", {40, 2, 2, 24, 4, 0, {}, {}, {}}, 0, "uses a BMP compression that is not supported (4"},
      {"2 bits per pixel", {40, 2, 2, 2, 0, 0, {}, {}, {}}, 0, "uses 2 bits per pixel"},
      {"unknown header", {20, 2, 2, 24, 0, 0, {}, {}, {}}, 0, "has a BMP header of an unknown kind (20 bytes)"},
  };
  testsupport::TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bytes = BuildBmp(c.Layout);
    if (c.KeepBytes != 0) bytes.resize(c.KeepBytes);
    const std::string file = dir.File("bad.bmp");
    testsupport::WriteFileBytes(file, bytes);
    try {
      LoadGPImage(file);
      ADD_FAILURE() << "loaded";
    } catch (const EFramvexError& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + file + "\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
    }
  }
}
