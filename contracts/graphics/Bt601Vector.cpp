/*
 * Converts the leading pixels of a pair of B, G, R rows to luma and 2 x 2 block chroma, 16 pixels
 * per step, using SSE4.1 on x86. Each step splits 48 bytes of either row into one register per
 * channel, weighs those into luma row by row, then adds the two rows into block sums and weighs
 * these once for U and once for V. HasBt601Vector must be asked first, because the conversion runs
 * its instructions without checking the processor. On other processors it answers false and the
 * conversion reports 0 pixels done.
 */
#include "Bt601Vector.h"

#include "Bt601Fixed.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FRAMVEX_BT601_SSE41 1
#endif

namespace framvex {

#ifdef FRAMVEX_BT601_SSE41

namespace {

using namespace bt601;

// Lets single functions use SSE4.1 while the rest of the file is built for the baseline processor.
// Helpers that use the intrinsics or get inlined into such functions need it too.
#define FRAMVEX_SSE41 __attribute__((target("sse4.1")))

// Shuffle masks that gather channel C of 16 packed B, G, R pixels out of the K-th of the three
// 16-byte pieces they span; 0x80 leaves a lane zero.
struct TMasks {
  alignas(16) uint8_t Bytes[3][3][16];
};
constexpr TMasks MakeMasks() {
  TMasks masks{};
  for (int channel = 0; channel < 3; ++channel)
    for (int piece = 0; piece < 3; ++piece)
      for (int lane = 0; lane < 16; ++lane) {
        // Channel 1 of pixel 5 is byte 3 * 5 + 1 = 16, so piece 1 takes its byte 0 for lane 5, and
        // pieces 0 and 2 get 0x80 there.
        const int byte = 3 * lane + channel;
        masks.Bytes[channel][piece][lane] = byte / 16 == piece ? static_cast<uint8_t>(byte % 16) : 0x80;
      }
  return masks;
}
constexpr TMasks kMasks = MakeMasks();

struct TChannels {
  __m128i B, G, R;
};

// Each lane is filled from exactly one piece and zero in the other two, so OR merges them without
// mixing. The aligned mask loads rely on the alignas(16) of TMasks.
FRAMVEX_SSE41 inline __m128i Gather(const __m128i pieces[3], int channel) {
  const auto* m = reinterpret_cast<const __m128i*>(kMasks.Bytes[channel]);
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(pieces[0], _mm_load_si128(m)),
                                   _mm_shuffle_epi8(pieces[1], _mm_load_si128(m + 1))),
                      _mm_shuffle_epi8(pieces[2], _mm_load_si128(m + 2)));
}

// Reads exactly 48 bytes at any alignment, so 16 whole pixels must remain in the row.
FRAMVEX_SSE41 inline TChannels Load16(const uint8_t* pixels) {
  const __m128i pieces[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 32))};
  return {Gather(pieces, 0), Gather(pieces, 1), Gather(pieces, 2)};
}

// Four 32-bit lanes of (cb * b + cg * g + cr * r + offset) >> shift.
FRAMVEX_SSE41 inline __m128i Weigh(__m128i b, __m128i g, __m128i r, int32_t cb, int32_t cg, int32_t cr, int32_t offset,
                                   int shift) {
  __m128i sum = _mm_add_epi32(_mm_mullo_epi32(b, _mm_set1_epi32(cb)), _mm_mullo_epi32(g, _mm_set1_epi32(cg)));
  sum = _mm_add_epi32(sum, _mm_mullo_epi32(r, _mm_set1_epi32(cr)));
  // The shift is arithmetic, so a negative sum stays negative and the saturating packs later turn
  // it into 0.
  return _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(offset)), shift);
}

template <int Quarter>
FRAMVEX_SSE41 inline __m128i WidenQuarter(__m128i bytes) {
  // The byte shift needs a compile-time count, hence the template parameter. Quarter 2 brings
  // bytes 8..11 to the bottom, the four that get widened.
  return _mm_cvtepu8_epi32(_mm_srli_si128(bytes, 4 * Quarter));
}

template <int Quarter>
FRAMVEX_SSE41 inline __m128i LumaQuarter(const TChannels& c) {
  return Weigh(WidenQuarter<Quarter>(c.B), WidenQuarter<Quarter>(c.G), WidenQuarter<Quarter>(c.R), kYB, kYG, kYR,
               kYOffset, kShift);
}

FRAMVEX_SSE41 inline void StoreLuma16(const TChannels& c, uint8_t* luma) {
  // Both packing steps keep the lanes in pixel order and clamp, so a value outside 0..255 cannot
  // wrap.
  const __m128i low = _mm_packus_epi32(LumaQuarter<0>(c), LumaQuarter<1>(c));
  const __m128i high = _mm_packus_epi32(LumaQuarter<2>(c), LumaQuarter<3>(c));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(luma), _mm_packus_epi16(low, high));
}

// Sums of each 2 x 2 block of one channel: eight 16-bit lanes.
FRAMVEX_SSE41 inline __m128i BlockSums(__m128i top, __m128i bottom) {
  const __m128i ones = _mm_set1_epi8(1);
  // The pixels must be the first operand, the one taken as unsigned. A sum is at most 4 * 255 =
  // 1020, which fits 16 bits. It stays undivided, so rounding happens once, in StoreChroma8.
  return _mm_add_epi16(_mm_maddubs_epi16(top, ones), _mm_maddubs_epi16(bottom, ones));
}

FRAMVEX_SSE41 inline void StoreChroma8(__m128i b, __m128i g, __m128i r, int32_t cb, int32_t cg, int32_t cr,
                                       uint8_t* out) {
  const __m128i low = Weigh(_mm_cvtepu16_epi32(b), _mm_cvtepu16_epi32(g), _mm_cvtepu16_epi32(r), cb, cg, cr,
                            kChromaOffset, kChromaShift);
  const __m128i high = Weigh(_mm_cvtepu16_epi32(_mm_srli_si128(b, 8)), _mm_cvtepu16_epi32(_mm_srli_si128(g, 8)),
                             _mm_cvtepu16_epi32(_mm_srli_si128(r, 8)), cb, cg, cr, kChromaOffset, kChromaShift);
  const __m128i words = _mm_packus_epi32(low, high);
  // Stores only 8 bytes: 16 pixels give 8 chroma samples, and a full register would write past
  // them.
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

FRAMVEX_SSE41 int ConvertPairSse41(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                                   uint8_t* u, uint8_t* v, int width) {
  int x = 0;
  // A width of 50 converts x = 0, 16 and 32 and returns 48; the last 2 pixels are left to the
  // caller.
  for (; x + 16 <= width; x += 16) {
    const TChannels upper = Load16(top + 3 * x);
    const TChannels lower = Load16(bottom + 3 * x);
    StoreLuma16(upper, lumaTop + x);
    // Without a second luma row the caller passes the top row as both rows, so each block counts
    // its two pixels twice and the mean is still theirs.
    if (lumaBottom) StoreLuma16(lower, lumaBottom + x);
    const __m128i b = BlockSums(upper.B, lower.B), g = BlockSums(upper.G, lower.G), r = BlockSums(upper.R, lower.R);
    StoreChroma8(b, g, r, kUB, kUG, kUR, u + x / 2);
    StoreChroma8(b, g, r, kVB, kVG, kVR, v + x / 2);
  }
  return x;
}

}  // namespace

bool HasBt601Vector() {
  // The processor is asked once and the answer kept; a function's static is initialised
  // thread-safely.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1") != 0;
  }();
  return has;
}

int ConvertPairBgr24Vector(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                           uint8_t* u, uint8_t* v, int width) {
  return ConvertPairSse41(top, bottom, lumaTop, lumaBottom, u, v, width);
}

#else

bool HasBt601Vector() { return false; }

int ConvertPairBgr24Vector(const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, int) { return 0; }

#endif

}  // namespace framvex
