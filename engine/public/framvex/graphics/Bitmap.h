#pragma once
#include <cstddef>
#include <cstddef>
#include <cstdint>
#include <vector>
#include "framvex/FramvexExport.h"

namespace framvex {

// 0x00BBGGRR, as stored in settings and records.
using TColor = uint32_t;
constexpr uint8_t ColorR(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t ColorG(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t ColorB(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

enum class TPixelFormat : uint8_t {
  pf24bit,  // B, G, R
  pf32bit,  // B, G, R, A (straight alpha)
};

// A picture in memory, top row first, rows packed without padding. A few spare bytes follow
// the last row: vector code (libswscale) reads and writes whole registers past a row's end.
class TBitmap {
public:
  TBitmap() = default;
  TBitmap(int width, int height, TPixelFormat format) { SetSize(width, height, format); }

  FRAMVEX_API void SetSize(int width, int height, TPixelFormat format);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TPixelFormat Format() const { return FFormat; }
  int BytesPerPixel() const { return FFormat == TPixelFormat::pf24bit ? 3 : 4; }
  int Stride() const { return FWidth * BytesPerPixel(); }
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }

  uint8_t* ScanLine(int y) { return FData.data() + static_cast<size_t>(y) * Stride(); }
  const uint8_t* ScanLine(int y) const { return FData.data() + static_cast<size_t>(y) * Stride(); }
  uint8_t* Data() { return FData.data(); }
  const uint8_t* Data() const { return FData.data(); }

  // Fills the whole picture (alpha 255 for 32-bit).
  FRAMVEX_API void Fill(TColor color);
  // Fills a rectangle clipped to the picture.
  FRAMVEX_API void FillRect(int left, int top, int width, int height, TColor color);

  static constexpr size_t kTrailingBytes = 64;

private:
  int FWidth = 0;
  int FHeight = 0;
  TPixelFormat FFormat = TPixelFormat::pf24bit;
  std::vector<uint8_t> FData;
};

// A transparency mask, one byte per pixel: 1 = transparent, 0 = opaque.
class TMask {
public:
  TMask() = default;
  TMask(int width, int height, uint8_t value = 1) { SetSize(width, height, value); }
  void SetSize(int width, int height, uint8_t value = 1);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  uint8_t* ScanLine(int y) { return FBits.data() + static_cast<size_t>(y) * FWidth; }
  const uint8_t* ScanLine(int y) const { return FBits.data() + static_cast<size_t>(y) * FWidth; }
  void Fill(uint8_t value);
  void FillRect(int left, int top, int width, int height, uint8_t value);

private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FBits;
};

// Converts between 24- and 32-bit (alpha 255 when gaining alpha, dropped when losing it).
TBitmap ChangeBitmapPixelFormat(const TBitmap& source, TPixelFormat format);

}  // namespace framvex
