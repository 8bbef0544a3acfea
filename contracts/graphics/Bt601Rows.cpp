/*
 * Converts packed blue-green-red rows into YUV 4:2:0 planes with the shared fixed-point
 * coefficients. ConvertRowsBt601 picks the template for the pixel size, and ConvertRows walks the
 * rows in pairs, because two luma rows share one chroma row. For each pair the vector code may
 * take the leading columns, and LumaRow and ChromaRow finish from there. Buffer sizes are not
 * checked here, so the caller must have done it.
 */
#include "Bt601Rows.h"

#include <cstddef>

#include "Bt601Fixed.h"
#include "Bt601Vector.h"

namespace framvex {

namespace {

using namespace bt601;

template <int Bpp>
void LumaRow(const uint8_t* __restrict source, uint8_t* __restrict luma, int first, int width) {
  for (int x = first; x < width; ++x) {
    const uint8_t* p = source + x * Bpp;
    // kYOffset holds the base of 16 plus half a level, so the shift rounds: black gives 16, grey
    // 128 gives 126 and white 235.
    luma[x] = static_cast<uint8_t>((kYB * p[0] + kYG * p[1] + kYR * p[2] + kYOffset) >> kShift);
  }
}

// Takes sums over four pixels, and kChromaShift divides by four along with the fraction. A pure
// blue block has b = 1020 and gives U = 240; any grey gives 128.
uint8_t ChromaU(int32_t b, int32_t g, int32_t r) {
  return static_cast<uint8_t>((kUB * b + kUG * g + kUR * r + kChromaOffset) >> kChromaShift);
}
uint8_t ChromaV(int32_t b, int32_t g, int32_t r) {
  return static_cast<uint8_t>((kVB * b + kVG * g + kVR * r + kChromaOffset) >> kChromaShift);
}

// Top and Bottom are the pair's rows (the same row for the last of an odd height); First is
// an even pixel column.
template <int Bpp>
void ChromaRow(const uint8_t* __restrict top, const uint8_t* __restrict bottom, uint8_t* __restrict u,
               uint8_t* __restrict v, int first, int width) {
  const int pairs = width / 2;
  for (int x = first / 2; x < pairs; ++x) {
    const uint8_t* p = top + 2 * x * Bpp;
    const uint8_t* q = bottom + 2 * x * Bpp;
    const int32_t b = p[0] + p[Bpp] + q[0] + q[Bpp];
    const int32_t g = p[1] + p[Bpp + 1] + q[1] + q[Bpp + 1];
    const int32_t r = p[2] + p[Bpp + 2] + q[2] + q[Bpp + 2];
    u[x] = ChromaU(b, g, r);
    v[x] = ChromaV(b, g, r);
  }
  // A width of 5 has two full pairs, and pixel 4 alone fills chroma column 2. Doubling keeps the
  // sum at the weight of four pixels that ChromaU and ChromaV expect.
  if (width % 2 != 0) {
    // The last column stands alone: its two pixels count twice.
    const uint8_t* p = top + 2 * pairs * Bpp;
    const uint8_t* q = bottom + 2 * pairs * Bpp;
    const int32_t b = 2 * (p[0] + q[0]);
    const int32_t g = 2 * (p[1] + q[1]);
    const int32_t r = 2 * (p[2] + q[2]);
    u[pairs] = ChromaU(b, g, r);
    v[pairs] = ChromaV(b, g, r);
  }
}

template <int Bpp>
void ConvertRows(const TPackedRows& source, const TYUVPlanes& target, int firstRow, int endRow) {
  const bool vector = Bpp == 3 && HasBt601Vector();
  // firstRow must be even, or rows would pair wrongly and share the chroma row of y / 2. An odd
  // endRow is valid only at the picture's last row, since the pair's second row is written
  // whenever the source has one.
  for (int y = firstRow; y < endRow; y += 2) {
    const uint8_t* top = source.Data + static_cast<ptrdiff_t>(y) * source.Stride;
    const bool single = y + 1 >= source.Height;
    const uint8_t* bottom = single ? top : top + source.Stride;
    uint8_t* lumaTop = target.Data[0] + static_cast<ptrdiff_t>(y) * target.Linesize[0];
    // For a lone last row the null pointer prevents a luma write below the plane, while bottom
    // repeats top so that chroma still sums four samples.
    uint8_t* lumaBottom = single ? nullptr : lumaTop + target.Linesize[0];
    uint8_t* u = target.Data[1] + static_cast<ptrdiff_t>(y / 2) * target.Linesize[1];
    uint8_t* v = target.Data[2] + static_cast<ptrdiff_t>(y / 2) * target.Linesize[2];
    // The vector code takes whole blocks of pixels; the rest of the row is done here.
    const int done = vector ? ConvertPairBgr24Vector(top, bottom, lumaTop, lumaBottom, u, v, source.Width) : 0;
    LumaRow<Bpp>(top, lumaTop, done, source.Width);
    if (lumaBottom) LumaRow<Bpp>(bottom, lumaBottom, done, source.Width);
    ChromaRow<Bpp>(top, bottom, u, v, done, source.Width);
  }
}

}  // namespace

void ConvertRowsBt601(const TPackedRows& source, const TYUVPlanes& target, int firstRow, int endRow) {
  if (source.BytesPerPixel == 4) {
    ConvertRows<4>(source, target, firstRow, endRow);
  } else {
    ConvertRows<3>(source, target, firstRow, endRow);
  }
}

}  // namespace framvex
