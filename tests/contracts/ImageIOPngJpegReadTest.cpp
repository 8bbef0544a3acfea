// PNG of every colour type, bit depth and interlace, built chunk by chunk here, and JPEG of
// the colour spaces a file may carry.
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <functional>

#include "framvex/graphics/ImageIO.h"
#include "TestSupport.h"

using namespace framvex;

namespace {

using testsupport::PixelsOf;
using testsupport::TBgra;

// The numbers are the colour type codes of the PNG header. BuildPng writes them into IHDR with a
// plain cast, so they must keep these values.
enum TPngColour { pcGray = 0, pcRGB = 2, pcPalette = 3, pcGrayAlpha = 4, pcRGBA = 6 };

// The test tables fill this struct by position, so the order of the fields is part of its use.
// Samples needs Width * Height pixels, because AddScanLine indexes it unchecked.
struct TPngLayout {
  int Width = 0;
  int Height = 0;
  int ColourType = pcRGB;
  int BitDepth = 8;
  bool Interlaced = false;
  std::vector<std::vector<int>> Samples;  // per pixel, top row first, in the file's channel order
  std::vector<uint8_t> Palette;           // PLTE: R, G, B per entry
  // Grey stores one 16-bit value, {0, 7} for grey 7; RGB stores three, {0, 0, 0, 255, 0, 0} for
  // pure green; a palette stores one alpha byte per entry, and entries past the end are opaque.
  std::vector<uint8_t> Transparency;      // tRNS as stored
};

// PNG integers are big-endian: 16 is written as the hex bytes 00 00 00 10.
void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Length, type, data, checksum: the length counts the data alone, while the CRC covers the type
// and the data, which is why those two are first joined in body. Exactly four characters of type
// are read.
void AddChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBig32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// One scan line (filter type 0) of the pixels at X0, X0 + DX, ... of row Y.
void AddScanLine(const TPngLayout& s, int y, int x0, int dx, std::vector<uint8_t>& raw) {
  raw.push_back(0);
  unsigned bits = 0;
  int bitCount = 0;
  for (int x = x0; x < s.Width; x += dx) {
    for (const int sample : s.Samples[static_cast<size_t>(y) * s.Width + x]) {
      // 16-bit samples go out high byte first and skip the bit packing: 0x1234 becomes 12 34.
      if (s.BitDepth == 16) {
        raw.push_back(static_cast<uint8_t>(sample >> 8));
        raw.push_back(static_cast<uint8_t>(sample));
        continue;
      }
      // Smaller samples enter from the right, so the leftmost pixel ends up in the highest bits.
      // Depths 1, 2, 4 and 8 divide 8, so bitCount meets 8 exactly; a sample wider than its depth
      // would spoil the pixels before it.
      bits = (bits << s.BitDepth) | static_cast<unsigned>(sample);
      bitCount += s.BitDepth;
      if (bitCount == 8) {
        raw.push_back(static_cast<uint8_t>(bits));
        bits = 0;
        bitCount = 0;
      }
    }
  }
  // A line ends on a whole byte, with its unused low bits zero: two 1-bit pixels 0 and 1 give bits
  // 01, shifted by 6 to 0x40.
  if (bitCount > 0) raw.push_back(static_cast<uint8_t>(bits << (8 - bitCount)));
}

// Lays out the scan lines first, then wraps them as signature, IHDR, PLTE and tRNS where given,
// one IDAT and IEND. Decoders rely on that order: the palette has to precede tRNS, and both have
// to precede the image data.
std::vector<uint8_t> BuildPng(const TPngLayout& s) {
  std::vector<uint8_t> raw;
  if (!s.Interlaced) {
    for (int y = 0; y < s.Height; ++y) AddScanLine(s, y, 0, 1, raw);
  } else {
    // The seven Adam7 passes: first column and row, then the steps between pixels. At width 9 the
    // first pass takes columns 0 and 8, the second only column 4.
    struct TPass { int X0, Y0, DX, DY; } passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : passes) {
      // Without this test AddScanLine would still write a filter byte for a pass with no columns.
      // A pass that starts below the picture needs no test, as its row loop does not run.
      if (p.X0 >= s.Width) continue;  // an empty pass has no scan lines at all
      for (int y = p.Y0; y < s.Height; y += p.DY) AddScanLine(s, y, p.X0, p.DX, raw);
    }
  }
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  PutBig32(header, static_cast<uint32_t>(s.Width));
  PutBig32(header, static_cast<uint32_t>(s.Height));
  // Depth, colour type, compression method 0, filter method 0 and the interlace flag complete the
  // 13 bytes of IHDR.
  header.insert(header.end(), {static_cast<uint8_t>(s.BitDepth), static_cast<uint8_t>(s.ColourType), 0, 0,
                               static_cast<uint8_t>(s.Interlaced ? 1 : 0)});
  AddChunk(out, "IHDR", header);
  if (!s.Palette.empty()) AddChunk(out, "PLTE", s.Palette);
  if (!s.Transparency.empty()) AddChunk(out, "tRNS", s.Transparency);
  // compressBound gives room for the worst case; compress2 then puts the real size into
  // packedBytes, and the buffer is cut to it so that no padding gets into IDAT.
  uLongf packedBytes = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedBytes, 0);
  compress2(packed.data(), &packedBytes, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(packedBytes);
  AddChunk(out, "IDAT", packed);
  AddChunk(out, "IEND", {});
  return out;
}


TBgra Grey(uint8_t v, uint8_t a = 255) { return {v, v, v, a}; }

}  // namespace

// The loader is expected to return 32-bit BGRA whatever the file holds, with colours not
// multiplied by alpha: grey 10 with alpha 0 stays 10.
TEST(ImageIOPngRead, EveryColourTypeAndDepthBecomesStraightBgra) {
  // Shallow greys are stretched to the full range, so 4-bit 5 becomes 5 * 17 = 85, and 16-bit
  // samples come down to 8 bits, so 0x1234 becomes 0x12 = 18. Expected lists blue first: RGB 1, 2,
  // 3 is {3, 2, 1, 255}. A near miss of the transparent colour, {0, 255, 1} against {0, 255, 0},
  // stays opaque.
  struct TCase {
    const char* Name;
    TPngLayout Layout;
    std::vector<TBgra> Expected;
  } cases[] = {
      {"grey 1-bit", {2, 2, pcGray, 1, false, {{0}, {1}, {1}, {0}}, {}, {}}, {Grey(0), Grey(255), Grey(255), Grey(0)}},
      {"grey 4-bit", {2, 2, pcGray, 4, false, {{0}, {5}, {10}, {15}}, {}, {}}, {Grey(0), Grey(85), Grey(170), Grey(255)}},
      {"grey 16-bit", {2, 2, pcGray, 16, false, {{0}, {0xFFFF}, {0x1234}, {0x8080}}, {}, {}}, {Grey(0), Grey(255), Grey(18), Grey(128)}},
      {"grey with a transparent value", {2, 2, pcGray, 8, false, {{7}, {8}, {7}, {200}}, {}, {0, 7}},
       {Grey(7, 0), Grey(8), Grey(7, 0), Grey(200)}},
      {"grey and alpha", {2, 2, pcGrayAlpha, 8, false, {{10, 0}, {20, 128}, {30, 255}, {40, 1}}, {}, {}},
       {Grey(10, 0), Grey(20, 128), Grey(30), Grey(40, 1)}},
      {"RGB 8-bit", {2, 2, pcRGB, 8, false, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {1, 2, 3}}, {}, {}},
       {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {3, 2, 1, 255}}},
      {"RGB 16-bit", {2, 1, pcRGB, 16, false, {{0xFFFF, 0, 0x8080}, {0x0101, 0x0202, 0x0303}}, {}, {}},
       {{128, 0, 255, 255}, {3, 2, 1, 255}}},
      {"RGB with a transparent colour", {2, 1, pcRGB, 8, false, {{0, 255, 0}, {0, 255, 1}}, {}, {0, 0, 0, 255, 0, 0}},
       {{0, 255, 0, 0}, {1, 255, 0, 255}}},
      {"palette 2-bit with partial transparency",
       {2, 2, pcPalette, 2, false, {{0}, {1}, {2}, {1}}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 128}},
       {{0, 0, 255, 0}, {0, 255, 0, 128}, {255, 0, 0, 255}, {0, 255, 0, 128}}},
      {"palette 8-bit", {1, 2, pcPalette, 8, false, {{1}, {0}}, {10, 20, 30, 40, 50, 60}, {}}, {{60, 50, 40, 255}, {30, 20, 10, 255}}},
      {"RGBA 16-bit", {1, 1, pcRGBA, 16, false, {{0xFFFF, 0x8080, 0, 0x8080}}, {}, {}}, {{0, 128, 255, 128}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap image;
    // A throw here ends the whole test, so later rows of the table are not tried.
    ASSERT_NO_THROW(image = LoadGPImageFromMemory(BuildPng(c.Layout)));
    EXPECT_EQ(image.Format(), TPixelFormat::pf32bit);
    EXPECT_EQ(PixelsOf(image), c.Expected);
  }
}

TEST(ImageIOPngRead, InterlacedEqualsProgressive) {
  // 9 x 7 reaches every pass, some of them partly.
  struct TCase {
    const char* Name;
    int ColourType;
    int BitDepth;
    // The values must fit the bit depth: over 9 x 7 the RGBA formulas peak at 224, 216, 255 and
    // 210, and the grey one is taken modulo 4.
    std::function<std::vector<int>(int, int)> Sample;
  } cases[] = {
      {"RGBA 8-bit", pcRGBA, 8, [](int x, int y) { return std::vector<int>{x * 28, y * 36, 255 - x * y, (x + y) * 15}; }},
      {"grey 2-bit", pcGray, 2, [](int x, int y) { return std::vector<int>{(x + 2 * y + 1) % 4}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPngLayout layout{9, 7, c.ColourType, c.BitDepth, false, {}, {}, {}};
    // Row by row, the order in which AddScanLine looks pixels up.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) layout.Samples.push_back(c.Sample(x, y));
    const TBitmap progressive = LoadGPImageFromMemory(BuildPng(layout));
    // The same samples go out again in pass order, so only the interlacing differs between the two
    // files.
    layout.Interlaced = true;
    const TBitmap interlaced = LoadGPImageFromMemory(BuildPng(layout));
    EXPECT_EQ(PixelsOf(interlaced), PixelsOf(progressive));
    // Equality alone would also hold if both files were decoded wrongly in the same way, so the
    // last pixel is checked against known values.
    const std::vector<int> corner = c.Sample(8, 6);
    const uint8_t* last = progressive.ScanLine(6) + 8 * 4;
    if (c.ColourType == pcRGBA) {
      // At (8, 6) red is 8 * 28 = 224, green 6 * 36 = 216, blue 255 - 48 = 207 and alpha 14 * 15 =
      // 210, compared in BGRA order.
      EXPECT_EQ((TBgra{last[0], last[1], last[2], last[3]}), (TBgra{207, 216, 224, 210}));
    } else {
      // 2-bit grey is scaled by 255 / 3 = 85; the corner is (8 + 12 + 1) % 4 = 1, so 85 is
      // expected.
      EXPECT_EQ(last[0], corner[0] * 85);
    }
  }
}

namespace {

// Lets unique_ptr close the TurboJPEG handle when CompressForTest returns.
struct TTurboFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};

std::vector<uint8_t> CompressForTest(const std::vector<uint8_t>& pixels, int width, int height, int pixelFormat,
                                     int subsampling) {
  std::unique_ptr<void, TTurboFree> tj(tjInitCompress());
  unsigned char* buffer = nullptr;
  unsigned long bytes = 0;
  // Pitch 0 means tightly packed rows, and the null buffer lets TurboJPEG allocate the output, so
  // the bytes are copied out and the buffer goes back through tjFree. Quality 100 keeps the loss
  // small enough for narrow tolerances.
  EXPECT_EQ(tjCompress2(tj.get(), pixels.data(), width, 0, height, pixelFormat, &buffer, &bytes, subsampling, 100, 0), 0)
      << tjGetErrorStr2(tj.get());
  std::vector<uint8_t> out(buffer, buffer + bytes);
  tjFree(buffer);
  return out;
}

}  // namespace

TEST(ImageIOJpegRead, GreyAndCmykBecomeBgra) {
  // 16 x 16 in four 8 x 8 patches: whole blocks, so the patch centres survive compression.
  struct TPatch {
    // Red is full magenta and yellow ink with no cyan or black, hence {255, 0, 0, 255}. With these
    // inverted values a colour channel is its ink value times the black value over 255: 255 * 128
    // / 255 = 128 for half black.
    std::array<uint8_t, 4> Cmyk;  // as TurboJPEG stores it: 255 = no ink
    TBgra Expected;
  } patches[] = {
      {{255, 0, 0, 255}, {0, 0, 255, 255}},        // red
      {{0, 0, 255, 255}, {255, 0, 0, 255}},        // blue
      {{255, 255, 255, 128}, {128, 128, 128, 255}},  // half black
      {{255, 255, 255, 255}, {255, 255, 255, 255}},  // paper white
  };
  std::vector<uint8_t> cmyk(16 * 16 * 4), grey(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Patches run left to right, then down: x = 3, y = 10 gives 1 * 2 + 0 = 2.
      const auto& patch = patches[(y / 8) * 2 + x / 8];
      std::memcpy(&cmyk[(y * 16 + x) * 4], patch.Cmyk.data(), 4);
      // The same index makes the greys 0, 80, 160 and 240.
      grey[y * 16 + x] = static_cast<uint8_t>(((y / 8) * 2 + x / 8) * 80);
    }
  // 4:4:4 keeps the colour channels at full resolution, so neighbouring patches are not averaged
  // together.
  const TBitmap fromCmyk = LoadGPImageFromMemory(CompressForTest(cmyk, 16, 16, TJPF_CMYK, TJSAMP_444));
  const TBitmap fromGrey = LoadGPImageFromMemory(CompressForTest(grey, 16, 16, TJPF_GRAY, TJSAMP_GRAY));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The centre of patch i: i = 3 gives (12, 12).
    const int x = (i % 2) * 8 + 4, y = (i / 2) * 8 + 4;
    const uint8_t* c = fromCmyk.ScanLine(y) + 4 * x;
    const uint8_t* g = fromGrey.ScanLine(y) + 4 * x;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(c[k], patches[i].Expected[k], 4);
      EXPECT_NEAR(g[k], i * 80, 2);
    }
    EXPECT_EQ(c[3], 255);
    EXPECT_EQ(g[3], 255);
  }
}

// Camera files often carry stray bytes before a marker; the picture is still whole and loads.
// A file that ends early is refused (its missing rows would be made up).
TEST(ImageIOJpegRead, StrayBytesLoadButAnEarlyEndIsRefused) {
  TBitmap picture(32, 24, TPixelFormat::pf24bit);
  picture.Fill(RGBColor(200, 40, 90));
  const std::vector<uint8_t> whole = EncodeJpeg(picture, 90);
  // The iterators below step back two bytes from the end, so the file must be long enough for
  // that.
  ASSERT_GE(whole.size(), 4u);
  // Drops the two-byte end marker, so that the junk comes between the picture data and the marker.
  std::vector<uint8_t> stray(whole.begin(), whole.end() - 2);
  stray.insert(stray.end(), {0x12, 0x34, 0x56});
  stray.insert(stray.end(), whole.end() - 2, whole.end());  // the end marker after junk
  const TBitmap loaded = LoadGPImageFromMemory(stray);
  EXPECT_EQ(loaded.Width(), 32);
  EXPECT_EQ(loaded.Height(), 24);
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(whole.size() * 2 / 3));
  // Some std::exception is enough here; its exact type and text are left open.
  EXPECT_THROW(LoadGPImageFromMemory(cut), std::exception);
}
