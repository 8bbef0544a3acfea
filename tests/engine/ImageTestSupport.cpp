/*
 * Builds test pictures in memory or on disk, compares pixels, and runs GIF image series whose
 * output the tests can list. The two BMP builders share one header writer, then add their own
 * palette or channel masks and copy the rows in from last to first. The comparison and drawing
 * helpers read colour bytes in blue, green, red order. Failures come back as text, with an empty
 * string for success, so a test can show the reason directly.
 */
#include "ImageTestSupport.h"

#include "framvex/util/Errors.h"
#include "Gif2Video.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

using namespace framvex;

namespace imagetest {

namespace {

// Low byte first, as BMP needs: 0x1234 is stored as 34 12. There is no bounds check, so the vector
// must already reach at + 1.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

// File header and the common start of the info header; returns the bytes sized for it all.
std::vector<uint8_t> BmpStart(int width, int height, uint32_t infoBytes, uint32_t paletteBytes, int bits,
                              uint32_t compression, size_t pixelBytes) {
  // A 40-byte info header with a two-colour palette gives 14 + 40 + 8 = 62, where the pixels
  // start.
  const size_t offset = 14 + infoBytes + paletteBytes;
  // Zero filling matters: header fields that are not written below, palette spare bytes and row
  // padding all stay 0.
  std::vector<uint8_t> out(offset + pixelBytes, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  Put32(out, 10, static_cast<uint32_t>(offset));
  Put32(out, 14, infoBytes);
  Put32(out, 18, static_cast<uint32_t>(width));
  // A positive height tells readers that the bottom row is stored first, which is why both
  // builders flip y.
  Put32(out, 22, static_cast<uint32_t>(height));
  Put16(out, 26, 1);
  Put16(out, 28, static_cast<uint32_t>(bits));
  Put32(out, 30, compression);
  Put32(out, 34, static_cast<uint32_t>(pixelBytes));
  return out;
}

}  // namespace

TGIFImage MakeAndLoadGif(const testsupport::TTempDir& dir, const std::string& name, const testsupport::TGifLayout& design) {
  testsupport::MakeGif(dir.File(name), design);
  TGIFImage gif;
  gif.LoadFromFile(dir.File(name));
  return gif;
}

TBitmap Gradient(int width, int height, bool withAlpha) {
  TBitmap picture(width, height, withAlpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
  const int bytes = picture.BytesPerPixel();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      uint8_t* p = row + x * bytes;
      // Dividing by height - 1 makes the last row reach the full 200. The max keeps a one-pixel
      // side from dividing by zero.
      p[0] = static_cast<uint8_t>(40 + 160 * y / std::max(1, height - 1));          // blue down
      p[1] = static_cast<uint8_t>(200 - 150 * x / std::max(1, width - 1));         // green across
      p[2] = static_cast<uint8_t>(60 + 80 * (x + y) / std::max(1, width + height - 2));
      // A width of 5 gives alpha 0, 63, 127, 191, 255.
      if (withAlpha) p[3] = static_cast<uint8_t>(255 * x / std::max(1, width - 1));
    }
  }
  return picture;
}

std::vector<uint8_t> Bmp8Bit(int width, int height, const std::vector<uint8_t>& indices,
                             const std::vector<TColor>& palette) {
  // BMP rows fill whole groups of 4 bytes, so a width of 5 takes 8 bytes.
  const size_t stride = (static_cast<size_t>(width) + 3) / 4 * 4;
  const uint32_t paletteBytes = static_cast<uint32_t>(palette.size() * 4);
  std::vector<uint8_t> out = BmpStart(width, height, 40, paletteBytes, 8, 0, stride * height);
  // In an 8-bit BMP a count of 0 means 256 colours, so a shorter palette must state its size.
  Put32(out, 46, static_cast<uint32_t>(palette.size()));  // colours used
  for (size_t i = 0; i < palette.size(); ++i) {
    out[54 + i * 4 + 0] = ColorB(palette[i]);
    out[54 + i * 4 + 1] = ColorG(palette[i]);
    out[54 + i * 4 + 2] = ColorR(palette[i]);
  }
  const size_t pixels = 54 + paletteBytes;
  // Indices come top row first without padding and must number at least width * height.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out[pixels + stride * (height - 1 - y) + x] = indices[static_cast<size_t>(y) * width + x];
  return out;
}

// The picture must be 32-bit, since each row is copied as width * 4 bytes; such rows need no
// padding.
std::vector<uint8_t> Bmp32BitAlpha(const TBitmap& picture32) {
  const int width = picture32.Width();
  const int height = picture32.Height();
  const size_t stride = static_cast<size_t>(width) * 4;
  constexpr uint32_t kV4HeaderBytes = 108;
  constexpr uint32_t kBitFields = 3;
  std::vector<uint8_t> out = BmpStart(width, height, kV4HeaderBytes, 0, 32, kBitFields, stride * height);
  // The masks apply to little-endian pixel values, so red at 0x00FF0000 is the third byte,
  // matching the B, G, R, A order in memory.
  Put32(out, 54, 0x00FF0000);  // red
  Put32(out, 58, 0x0000FF00);  // green
  Put32(out, 62, 0x000000FF);  // blue
  Put32(out, 66, 0xFF000000);  // alpha
  Put32(out, 70, 0x73524742);  // 'sRGB'
  const size_t pixels = 14 + kV4HeaderBytes;
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = picture32.ScanLine(y);
    // With height 3, source row 0 lands in stored row 2.
    std::copy(from, from + stride, out.begin() + static_cast<std::ptrdiff_t>(pixels + stride * (height - 1 - y)));
  }
  return out;
}

std::string RgbDifference(const TBitmap& a, const TBitmap& b, const TMask* where) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    std::ostringstream s;
    s << "size " << a.Width() << "x" << a.Height() << " vs " << b.Width() << "x" << b.Height();
    return s.str();
  }
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (where != nullptr && where->ScanLine(y)[x] != 0) continue;
      // Each side steps by its own pixel size, so a 24-bit picture can be compared with a 32-bit
      // one; alpha is ignored.
      const uint8_t* p = a.ScanLine(y) + x * a.BytesPerPixel();
      const uint8_t* q = b.ScanLine(y) + x * b.BytesPerPixel();
      if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) {
        std::ostringstream s;
        s << "at (" << x << "," << y << "): BGR " << int{p[0]} << "," << int{p[1]} << "," << int{p[2]} << " vs "
          << int{q[0]} << "," << int{q[1]} << "," << int{q[2]};
        return s.str();
      }
    }
  }
  return "";
}

std::vector<uint8_t> ToRgb24(const TBitmap& picture) {
  // Widening before the multiplication keeps the size from overflowing int.
  std::vector<uint8_t> rgb(static_cast<size_t>(picture.Width()) * picture.Height() * 3);
  size_t i = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, i += 3) {
      const uint8_t* p = row + x * picture.BytesPerPixel();
      rgb[i] = p[2];
      rgb[i + 1] = p[1];
      rgb[i + 2] = p[0];
    }
  }
  return rgb;
}

TBitmap OverBackground(const TBitmap& source, TColor background) {
  TBitmap out(source.Width(), source.Height(), TPixelFormat::pf24bit);
  const uint8_t back[3] = {ColorB(background), ColorG(background), ColorR(background)};
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* from = source.ScanLine(y);
    uint8_t* to = out.ScanLine(y);
    for (int x = 0; x < source.Width(); ++x) {
      const uint8_t* p = from + x * source.BytesPerPixel();
      // Only 32-bit pixels have a fourth byte to read; others count as opaque.
      const double a = source.Format() == TPixelFormat::pf32bit ? p[3] / 255.0 : 1.0;
      // Colour 200 with alpha 51 over 100 gives 200 * 0.2 + 100 * 0.8 = 120. Rounding avoids the
      // downward bias of a plain cast.
      for (int c = 0; c < 3; ++c) to[x * 3 + c] = static_cast<uint8_t>(std::lround(p[c] * a + back[c] * (1 - a)));
    }
  }
  return out;
}

TConvertFlagV SeriesTask(const std::string& input, const std::string& folder, TGPImageType format,
                         const std::string& prefix) {
  TConvertFlagV task;
  task.InputFile = input;
  task.OutputPath = folder;
  task.ImageFormat = format;
  task.ImageQuality = 90;
  task.ImagePrefix = prefix;
  return task;
}

std::string RunGifSeries(const TConvertFlagV& task, const TConfigFlagV& config) {
  // The constructor is inside the try too, so its EFramvexError is also returned as text. Other
  // exception types pass through to the caller.
  try {
    TGif2Video conv(task, config);
    conv.ConvertToImageSerial();
    return "";
  } catch (const EFramvexError& e) {
    return e.what();
  }
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Directory order is unspecified, so sorting makes results repeatable. It compares characters,
  // so "10.png" comes before "2.png".
  std::sort(names.begin(), names.end());
  return names;
}

std::string AlphaLetters(const TBitmap& picture) {
  std::string s;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      // The fixed step of 4 requires a 32-bit picture.
      const uint8_t* p = picture.ScanLine(y) + x * 4;
      const TColor c = RGBColor(p[2], p[1], p[0]);
      // Alpha is tested before colour, so a fully transparent red pixel gives '.', not 'r'.
      s += p[3] == 0 ? '.' : p[3] != 255 ? '#' : c == RGBColor(0, 0, 0) ? 'k' : c == RGBColor(255, 255, 255) ? 'w'
         : c == RGBColor(255, 0, 0) ? 'r' : c == RGBColor(0, 200, 0) ? 'g' : c == RGBColor(0, 0, 255) ? 'b' : '?';
    }
    // The bar goes only between rows, so a 2x2 picture might read "r.|kw".
    if (y + 1 < picture.Height()) s += '|';
  }
  return s;
}

}  // namespace imagetest
