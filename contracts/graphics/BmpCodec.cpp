/*
 * Reads BMP files into 32-bit bitmaps and writes bitmaps as 24-bit BMP. ParseHeader turns the
 * different header kinds into one TBmpHeader, which the palette and pixel code then works from.
 * DecodeBmp reads the palette and compares the claimed size with the bytes present before it
 * allocates the picture, then takes the run-length or the uncompressed path by compression.
 * Problems are reported through RaiseError, with the caller's label naming the picture on the
 * reading side. EncodeBmp stands apart and shares little more than the constants and byte helpers.
 */
#include "BmpCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "framvex/graphics/ImageIO.h"
#include "framvex/util/Errors.h"
#include "ImageLimits.h"

namespace framvex {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kOs2HeaderBytes = 64;

enum TBmpCompression : uint32_t {
  bcRGB = 0,
  bcRLE8 = 1,
  bcRLE4 = 2,
  bcBitFields = 3,
  bcJPEG = 4,
  bcPNG = 5,
  bcAlphaBitFields = 6,
};

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The bytes are widened before shifting: a promoted int shifted left by 24 could run into the sign
// bit.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

[[noreturn]] void RaiseBroken(const std::string& label, const std::string& what) {
  RaiseError(label + " is not a whole BMP picture: " + what);
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  std::array<uint8_t, 256> Scale{};  // for channels of 8 bits or fewer

  // Finds the lowest run of set bits: 0x03E0 gives Shift 5 and Bits 5. A zero mask leaves Bits at
  // 0 and the table at zeros, so Extract returns 0 for a missing channel.
  explicit TChannel(uint32_t mask) : Mask(mask) {
    if (mask == 0) return;
    while (((mask >> Shift) & 1u) == 0) ++Shift;
    while (Shift + Bits < 32 && ((mask >> (Shift + Bits)) & 1u) != 0) ++Bits;
    if (Bits <= 8) {
      // Rounded to nearest, so the highest value reaches exactly 255: with 5 bits, 31 becomes 255
      // and 16 becomes (4080 + 15) / 31 = 132.
      const uint32_t maxValue = (1u << Bits) - 1;
      for (uint32_t v = 0; v <= maxValue; ++v)
        Scale[v] = static_cast<uint8_t>((v * 255 + maxValue / 2) / maxValue);
    }
  }
  bool Present() const { return Mask != 0; }
  uint8_t Extract(uint32_t pixel) const {
    // Masks with holes keep only their lowest run of bits.
    const uint32_t value = ((pixel & Mask) >> Shift) & (Bits >= 32 ? ~0u : (1u << Bits) - 1);
    if (Bits <= 8) return Scale[value];
    // Wider channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
    return static_cast<uint8_t>(value >> (Bits - 8));
  }
};

// Filled in stages: ParseHeader sets the pixel offset and header length, ReadInfoHeader the size
// and format, ReadMasks the masks and palette start. Fields a short header lacks keep the defaults
// given here.
struct TBmpHeader {
  uint32_t PixelOffset = 0;
  uint32_t HeaderBytes = 0;
  int Width = 0;
  int Height = 0;
  bool TopDown = false;
  int BitCount = 0;
  uint32_t Compression = bcRGB;
  uint32_t ColorsUsed = 0;
  std::array<uint32_t, 4> Masks{};  // red, green, blue, alpha
  size_t PaletteOffset = 0;
  size_t PaletteEntryBytes = 4;
};

bool ValidBitCount(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Size, bit count and compression from the info header at Info (HeaderBytes long).
void ReadInfoHeader(const uint8_t* info, TBmpHeader& h, const std::string& label) {
  const uint32_t hs = h.HeaderBytes;
  int64_t width = 0;
  int64_t height = 0;
  // The 12-byte header holds unsigned 16-bit sizes, so it cannot express a top-down picture, and
  // its palette entries take 3 bytes instead of 4.
  if (hs == kCoreHeaderBytes) {
    width = Get16(info + 4);
    height = Get16(info + 6);
    h.BitCount = Get16(info + 10);
    h.PaletteEntryBytes = 3;
  } else {
    width = static_cast<int32_t>(Get32(info + 4));
    height = static_cast<int32_t>(Get32(info + 8));
    h.BitCount = Get16(info + 14);
    // The short OS/2 header stops before the compression field.
    if (hs >= 20) h.Compression = Get32(info + 16);
    if (hs >= 36) h.ColorsUsed = Get32(info + 32);
  }
  // A negative height marks rows stored top first: -480 becomes TopDown with height 480. In 64
  // bits even the lowest 32-bit value can be negated.
  if (height < 0) {
    h.TopDown = true;
    height = -height;
  }
  if (width <= 0 || height <= 0) RaiseBroken(label, "its size " + SizeText(width, height) + " is not valid");
  if (!ImageSizeFits(width, height)) RaiseError(TooLargeText(label, width, height));
  h.Width = static_cast<int>(width);
  h.Height = static_cast<int>(height);
  if (!ValidBitCount(h.BitCount))
    RaiseError(label + " uses " + std::to_string(h.BitCount) + " bits per pixel, which BMP does not know");
}

// The colour masks of a bit-field picture (the 16-bit default otherwise), and where the palette
// starts after them.
void ReadMasks(const uint8_t* info, size_t size, TBmpHeader& h, const std::string& label) {
  const uint32_t c = h.Compression;
  const uint32_t hs = h.HeaderBytes;
  h.PaletteOffset = kFileHeaderBytes + hs;
  // Headers too short for a compression field keep bcRGB, and ParseHeader refuses bit fields with
  // the 64-byte OS/2 header before calling this, so the header here has at least 40 bytes.
  if (c == bcBitFields || c == bcAlphaBitFields) {
    const size_t maskCount = c == bcAlphaBitFields ? 4 : 3;
    size_t masksInFile = hs >= 56 ? 4 : 3;
    if (hs == kInfoHeaderBytes) {
      // The plain header keeps its masks right after itself, before the palette.
      if (size < h.PaletteOffset + maskCount * 4) RaiseBroken(label, "the colour masks are missing");
      // Three masks after the 40-byte header move the palette from offset 54 to 66, four move it
      // to 70.
      h.PaletteOffset += maskCount * 4;
      masksInFile = maskCount;
    }
    // One address serves both layouts: longer headers hold the masks at offset 40 inside
    // themselves, the plain one directly behind its 40 bytes. A 52-byte header has room for three,
    // so alpha stays 0 there.
    const uint8_t* masks = info + kInfoHeaderBytes;
    for (size_t i = 0; i < masksInFile; ++i) h.Masks[i] = Get32(masks + 4 * i);
  } else if (h.BitCount == 16) {
    h.Masks = {0x7C00, 0x03E0, 0x001F, 0};
  }
}

TBmpHeader ParseHeader(const uint8_t* data, size_t size, const std::string& label) {
  // The 4 bytes beyond the file header hold the info header's length, which must be readable
  // before the rest can be checked.
  if (size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M')
    RaiseBroken(label, "the file header is missing");
  TBmpHeader h;
  h.PixelOffset = Get32(data + 10);
  h.HeaderBytes = Get32(data + 14);
  const uint32_t hs = h.HeaderBytes;
  const bool known = hs == kCoreHeaderBytes || hs == 16 || hs == 40 || hs == 52 || hs == 56 ||
                     hs == kOs2HeaderBytes || hs == 108 || hs == 124;
  if (!known) RaiseError(label + " has a BMP header of an unknown kind (" + std::to_string(hs) + " bytes)");
  if (size < kFileHeaderBytes + hs) RaiseBroken(label, "the header ends early");
  const uint8_t* info = data + kFileHeaderBytes;
  ReadInfoHeader(info, h, label);

  const uint32_t c = h.Compression;
  const bool bitFields = c == bcBitFields || c == bcAlphaBitFields;
  // OS/2 reuses 3 and 4 for Huffman and RLE24, which no one writes any more.
  const bool supported = (c == bcRGB) || (c == bcRLE8 && h.BitCount == 8) ||
                         (c == bcRLE4 && h.BitCount == 4) ||
                         (bitFields && hs != kOs2HeaderBytes && (h.BitCount == 16 || h.BitCount == 32));
  if (!supported)
    RaiseError(label + " uses a BMP compression that is not supported (" + std::to_string(c) +
               " at " + std::to_string(h.BitCount) + " bits)");
  // DecodeRle does not look at TopDown and fills from the bottom, so such a file has to stop here.
  if (h.TopDown && (c == bcRLE8 || c == bcRLE4)) RaiseBroken(label, "a compressed picture cannot be stored top-down");
  ReadMasks(info, size, h, label);
  return h;
}

using TPalette = std::array<std::array<uint8_t, 4>, 256>;

TPalette ReadPalette(const TBmpHeader& h, const uint8_t* data, size_t size, const std::string& label) {
  TPalette palette{};
  // Indices beyond the stored colours decode to opaque black rather than transparent.
  for (auto& entry : palette) entry = {0, 0, 0, 255};
  if (h.BitCount > 8) return palette;
  // Zero colours used means the full table. For an 8-bit picture with its palette at 54 and pixels
  // at 118, the gap holds (118 - 54) / 4 = 16 entries, so a count of 256 falls to 16.
  size_t count = h.ColorsUsed != 0 ? h.ColorsUsed : (size_t{1} << h.BitCount);
  count = std::min<size_t>(count, size_t{1} << h.BitCount);
  // Writers that count wrongly are common; the pixel offset bounds what can be palette.
  if (h.PixelOffset > h.PaletteOffset)
    count = std::min<size_t>(count, (h.PixelOffset - h.PaletteOffset) / h.PaletteEntryBytes);
  if (h.PaletteOffset + count * h.PaletteEntryBytes > size) RaiseBroken(label, "the palette ends early");
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data + h.PaletteOffset + i * h.PaletteEntryBytes;
    palette[i] = {p[0], p[1], p[2], 255};
  }
  return palette;
}

void DecodeIndexedRow(const uint8_t* row, int width, int bits, const TPalette& palette, uint8_t* out) {
  const int perByte = 8 / bits;
  const unsigned valueMask = (1u << bits) - 1;
  for (int x = 0; x < width; ++x, out += 4) {
    // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0; at
    // 1 bit, x = 10 reads byte 1 with shift 5.
    const int shift = 8 - bits * (x % perByte + 1);
    const unsigned index = (row[x / perByte] >> shift) & valueMask;
    std::memcpy(out, palette[index].data(), 4);
  }
}

// Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 = 16
// bytes.
uint64_t StrideOf(const TBmpHeader& h) { return (static_cast<uint64_t>(h.Width) * h.BitCount + 31) / 32 * 4; }

// Checked before the picture is allocated: a cut file may claim any size.
void CheckPixelDataPresent(const TBmpHeader& h, size_t size, const std::string& label) {
  // This must come before the subtraction below, which would wrap around if the offset lay beyond
  // the end.
  if (h.PixelOffset >= size) RaiseBroken(label, "the pixel data ends early");
  if (h.Compression == bcRLE8 || h.Compression == bcRLE4) return;  // known only while decoding
  // The last row's padding may be missing; its pixels may not.
  const uint64_t needed = StrideOf(h) * (h.Height - 1) + (static_cast<uint64_t>(h.Width) * h.BitCount + 7) / 8;
  if (size - h.PixelOffset < needed) RaiseBroken(label, "the pixel data ends early");
}

void DecodeUncompressed(const TBmpHeader& h, const uint8_t* data, const TPalette& palette, TBitmap& image) {
  const uint64_t stride = StrideOf(h);

  const TChannel red(h.Masks[0]), green(h.Masks[1]), blue(h.Masks[2]), alpha(h.Masks[3]);
  const bool plain32 = h.BitCount == 32 && h.Compression == bcRGB;
  // Gathered over the whole picture, since one nonzero fourth byte anywhere means that the alpha
  // values are kept as stored.
  bool anyAlpha = false;
  for (int r = 0; r < h.Height; ++r) {
    const uint8_t* row = data + h.PixelOffset + stride * r;
    // Bottom-up files start with the picture's last row, so file row 0 goes to Height - 1.
    uint8_t* out = image.ScanLine(h.TopDown ? r : h.Height - 1 - r);
    if (h.BitCount <= 8) {
      DecodeIndexedRow(row, h.Width, h.BitCount, palette, out);
    } else if (h.BitCount == 24) {
      for (int x = 0; x < h.Width; ++x, row += 3, out += 4) {
        out[0] = row[0];
        out[1] = row[1];
        out[2] = row[2];
        out[3] = 255;
      }
    } else if (plain32) {
      std::memcpy(out, row, static_cast<size_t>(h.Width) * 4);
      for (int x = 0; x < h.Width && !anyAlpha; ++x) anyAlpha = out[4 * x + 3] != 0;
    } else {
      const int bytes = h.BitCount / 8;
      for (int x = 0; x < h.Width; ++x, row += bytes, out += 4) {
        const uint32_t pixel = bytes == 2 ? Get16(row) : Get32(row);
        out[0] = blue.Extract(pixel);
        out[1] = green.Extract(pixel);
        out[2] = red.Extract(pixel);
        out[3] = alpha.Present() ? alpha.Extract(pixel) : 255;
      }
    }
  }
  // 32-bit without masks: most writers leave the fourth byte 0 and mean opaque.
  if (plain32 && !anyAlpha) {
    for (int y = 0; y < h.Height; ++y) {
      uint8_t* out = image.ScanLine(y);
      for (int x = 0; x < h.Width; ++x) out[4 * x + 3] = 255;
    }
  }
}

// RLE8 and RLE4. Pixels the data skips (delta and early line ends) stay transparent.
void DecodeRle(const TBmpHeader& h, const uint8_t* data, size_t size, const TPalette& palette,
               TBitmap& image, const std::string& label) {
  const bool four = h.Compression == bcRLE4;
  const uint8_t* p = data + h.PixelOffset;
  const uint8_t* end = data + size;
  int x = 0;
  int y = 0;  // from the bottom
  // Positions outside the picture are dropped but x still advances, so an overlong run neither
  // wraps to the next row nor stops the decoding.
  auto put = [&](unsigned index) {
    if (x < h.Width && y < h.Height) std::memcpy(image.ScanLine(h.Height - 1 - y) + 4 * x, palette[index].data(), 4);
    ++x;
  };
  while (y < h.Height) {
    if (end - p < 2) RaiseBroken(label, "the compressed pixel data ends early");
    const unsigned count = p[0];
    const unsigned value = p[1];
    p += 2;
    if (count > 0) {
      // RLE4 alternates the two nibbles: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
      for (unsigned i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // delta
      if (end - p < 2) RaiseBroken(label, "the compressed pixel data ends early");
      x += p[0];
      y += p[1];
      p += 2;
    } else {  // literal run, padded to a 16-bit boundary
      // Five RLE4 pixels take 3 bytes, padded to 4.
      const size_t bytes = four ? (value + 1) / 2 : value;
      const size_t padded = (bytes + 1) & ~size_t{1};
      if (static_cast<size_t>(end - p) < bytes) RaiseBroken(label, "the compressed pixel data ends early");
      for (unsigned i = 0; i < value; ++i) put(four ? ((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
      // The pad byte may be missing at the end of the data, so the step is limited to what is
      // left.
      p += std::min<size_t>(padded, end - p);
    }
  }
}

}  // namespace

// Checks the header alone, so a file whose pixels are cut off still yields its size.
TImageSize ReadBmpSize(const uint8_t* data, size_t size, const std::string& label) {
  const TBmpHeader h = ParseHeader(data, size, label);
  return {h.Width, h.Height};
}

TBitmap DecodeBmp(const uint8_t* data, size_t size, const std::string& label) {
  const TBmpHeader h = ParseHeader(data, size, label);
  const TPalette palette = ReadPalette(h, data, size, label);
  CheckPixelDataPresent(h, size, label);
  // The new picture starts out as zeros, which DecodeRle relies on for the pixels its data skips.
  TBitmap image(h.Width, h.Height, TPixelFormat::pf32bit);
  if (h.Compression == bcRLE8 || h.Compression == bcRLE4)
    DecodeRle(h, data, size, palette, image, label);
  else
    DecodeUncompressed(h, data, palette, image);
  return image;
}

std::vector<uint8_t> EncodeBmp(const TBitmap& image) {
  if (image.Empty()) RaiseError("An empty picture cannot be saved as BMP");
  const int width = image.Width();
  const int height = image.Height();
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  const size_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes;
  const size_t fileBytes = pixelOffset + stride * height;
  if (fileBytes > UINT32_MAX) RaiseError("A picture of " + SizeText(width, height) + " is too large for BMP");

  // Zero filling supplies the row padding and the header fields not set below, such as the count
  // of colours used.
  std::vector<uint8_t> out(fileBytes, 0);
  uint8_t* p = out.data();
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, static_cast<uint32_t>(fileBytes));
  Put32(p + 10, static_cast<uint32_t>(pixelOffset));
  uint8_t* info = p + kFileHeaderBytes;
  Put32(info, kInfoHeaderBytes);
  Put32(info + 4, static_cast<uint32_t>(width));
  Put32(info + 8, static_cast<uint32_t>(height));  // positive: bottom row first
  Put16(info + 12, 1);
  Put16(info + 14, 24);
  Put32(info + 16, bcRGB);
  Put32(info + 20, static_cast<uint32_t>(stride * height));
  constexpr uint32_t kPixelsPerMetreAt96Dpi = 3780;
  Put32(info + 24, kPixelsPerMetreAt96Dpi);
  Put32(info + 28, kPixelsPerMetreAt96Dpi);

  const int bytesPerPixel = image.BytesPerPixel();
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = image.ScanLine(y);
    uint8_t* to = out.data() + pixelOffset + stride * (height - 1 - y);
    if (bytesPerPixel == 3) {
      std::memcpy(to, from, static_cast<size_t>(width) * 3);
    } else {
      // The fourth byte is skipped, so alpha is lost without blending.
      for (int x = 0; x < width; ++x, from += 4, to += 3) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
      }
    }
  }
  return out;
}

}  // namespace framvex
