/*
 * Decodes PNG data into 32-bit bitmaps and encodes bitmaps, optionally with a transparency mask,
 * through libpng. Input and output pass through callbacks that work on memory held in a state
 * struct, which also carries libpng's error text. Calls that may fail run in small guarded
 * functions that return false, after which the C++ caller raises with that text. Decoding checks
 * the header by itself before libpng starts; encoding counts colours first to choose the row
 * filters.
 */
#include "PngCodec.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "ImageIO.h"
#include "ImageLimits.h"
#include "util/Errors.h"

namespace framvex {

static_assert(kPngFewColourFilters == PNG_FILTER_NONE && kPngManyColourFilters == PNG_FAST_FILTERS,
              "keep the filter choices in step with libpng's names");

namespace {

// 8 MiB: the most libpng may allocate for one chunk.
constexpr png_alloc_size_t kPngChunkMaxBytes = 8u << 20;
// Text and unknown chunks kept at most; further ones are skipped, as libpng does past its limit.
constexpr png_uint_32 kPngChunkCacheMax = 128;

// libpng reports errors by longjmp. Our handler records the text and jumps back into a small
// "guarded" function that owns nothing with a destructor; the C++ caller raises afterwards.
struct TPngState {
  // Filled by the error handler and read after a guarded call has returned false; longer texts are
  // cut to 255 characters.
  char Message[256] = {};
  // Data, Size and Position serve reading, Output serves writing. Position never exceeds Size.
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t Position = 0;
  std::vector<uint8_t>* Output = nullptr;
};

// libpng requires that its error handler does not return, so this one always ends in the jump.
void OnPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<TPngState*>(png_get_error_ptr(png));
  std::snprintf(state->Message, sizeof state->Message, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngRead(png_structp png, png_bytep out, size_t length) {
  auto* state = static_cast<TPngState*>(png_get_io_ptr(png));
  // Subtracting cannot wrap, as Position stays within Size; adding length to Position instead
  // could overflow. png_error does not return, so the copy runs with enough bytes left.
  if (state->Size - state->Position < length) png_error(png, "the data ends early");
  std::memcpy(out, state->Data + state->Position, length);
  state->Position += length;
}

// Turns a failed allocation into a result, since an exception must not travel through libpng's C
// frames. The caller reports it once the handler here has been left, so the longjmp does not leave
// from inside a catch block.
bool AppendBytes(std::vector<uint8_t>& output, const uint8_t* data, size_t length) noexcept {
  try {
    output.insert(output.end(), data, data + length);
    return true;
  } catch (...) {
    return false;
  }
}

void OnPngWrite(png_structp png, png_bytep data, size_t length) {
  auto* state = static_cast<TPngState*>(png_get_io_ptr(png));
  if (!AppendBytes(*state->Output, data, length)) png_error(png, "out of memory");
}

// The output is a vector in memory, so there is nothing to flush.
void OnPngFlush(png_structp) {}

struct TPngReadFree {
  void operator()(png_structp png) const { png_destroy_read_struct(&png, nullptr, nullptr); }
};
struct TPngWriteFree {
  void operator()(png_structp png) const { png_destroy_write_struct(&png, nullptr); }
};
// Declared after its png_struct, so it goes first.
struct TPngInfoFree {
  // libpng needs the owning png_struct to free an info struct, so the deleter carries it along.
  png_structp Png = nullptr;
  void operator()(png_infop info) const { png_destroy_info_struct(Png, &info); }
};
using TPngReadPtr = std::unique_ptr<png_struct, TPngReadFree>;
using TPngWritePtr = std::unique_ptr<png_struct, TPngWriteFree>;
using TPngInfoPtr = std::unique_ptr<png_info, TPngInfoFree>;

// ---- guarded calls: plain C types only between setjmp and the libpng calls ----

bool ReadInfoGuarded(png_structp png, png_infop info) {
  // setjmp returns 0 when it is set and nonzero when the error handler jumps back. Each guarded
  // function sets its own jump point, because jumping into one that has already returned is
  // undefined.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const png_byte colorType = png_get_color_type(png, info);
  // Transparency comes either as an alpha channel or as a tRNS chunk, which the expansion below
  // turns into one.
  const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // These steps bring palette, grey, low-bit and 16-bit pictures to 8-bit B, G, R, A, the layout
  // of a 32-bit bitmap.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  // A picture that already has alpha must not get a filler byte as well; the others become opaque.
  if (!hasAlpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Applies the transforms to info, so that the row size DecodePng checks afterwards is the one
  // after conversion.
  png_read_update_info(png, info);
  return true;
}

bool ReadRowsGuarded(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  // Reads on to the end chunk, so a file cut off after its last row is refused too.
  png_read_end(png, nullptr);
  return true;
}

bool WriteHeaderGuarded(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, int colorType,
                        int filters) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Level and filters have to be settled before the first row is compressed.
  png_set_compression_level(png, kPngCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_write_info(png, info);
  // The bitmap holds B, G, R while PNG stores R, G, B; libpng swaps them as the rows go out.
  png_set_bgr(png);
  return true;
}

bool WriteRowsGuarded(png_structp png, png_bytepp rows, png_uint_32 count) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_rows(png, rows, count);
  return true;
}

bool WriteEndGuarded(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, info);
  return true;
}

// ---- header ----

uint32_t GetBig32(const uint8_t* p) {
  // Most significant byte first: 00 00 01 00 gives 256. Widening before the shift matters, as a
  // byte of 0x80 or more moved up 24 bits does not fit a signed int.
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

[[noreturn]] void RaiseBroken(const std::string& label, const std::string& what) {
  RaiseError(label + " is not a whole PNG picture: " + what);
}

constexpr int kRowsPerBand = 32;

// At most kPngFewColours distinct pixel values? Stops counting as soon as there are more.
bool HasFewColours(const TBitmap& image) {
  constexpr uint32_t kSlotBits = 10;  // a table four times the limit keeps probes short
  static_assert((1u << kSlotBits) >= 4 * kPngFewColours);
  // An open-addressing table on the stack. The separate used flags are needed because 0, black in
  // a 24-bit picture, is a valid key.
  std::array<uint32_t, (1u << kSlotBits)> keys{};
  std::array<bool, (1u << kSlotBits)> used{};
  int count = 0;
  const int bytesPerPixel = image.BytesPerPixel();
  uint32_t previous = 0;
  bool havePrevious = false;
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* p = image.ScanLine(y);
    for (int x = 0; x < image.Width(); ++x, p += bytesPerPixel) {
      uint32_t key = p[0] | (p[1] << 8) | (p[2] << 16);
      // Alpha is part of the key, so one colour with two alpha values counts twice.
      if (bytesPerPixel == 4) key |= static_cast<uint32_t>(p[3]) << 24;
      // Runs of equal pixels, frequent in drawn pictures, skip the table lookup.
      if (havePrevious && key == previous) continue;
      previous = key;
      havePrevious = true;
      // The product wraps at 32 bits and its top 10 bits give a slot in 0..1023: key 1 lands in
      // 632, key 2 in 241. On a collision the search moves to the next slot and wraps at the end.
      // It always ends, since at most a quarter of the slots is ever filled.
      uint32_t slot = (key * 2654435761u) >> (32 - kSlotBits);
      while (used[slot] && keys[slot] != key) slot = (slot + 1) & ((1u << kSlotBits) - 1);
      if (used[slot]) continue;
      // Counted before it is stored: exactly kPngFewColours values still pass, one more returns
      // false.
      if (++count > kPngFewColours) return false;
      used[slot] = true;
      keys[slot] = key;
    }
  }
  return true;
}

}  // namespace

TImageSize ReadPngSize(const uint8_t* data, size_t size, const std::string& label) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) RaiseBroken(label, "the signature is missing");
  if (size < kPngHeaderBytes) RaiseBroken(label, "the header ends early");
  // After the 8 signature bytes come the chunk's length (4 bytes), its name (4 bytes), then width
  // at 16 and height at 20.
  if (GetBig32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
    RaiseBroken(label, "the header chunk is missing");
  const uint32_t width = GetBig32(data + 16);
  const uint32_t height = GetBig32(data + 20);
  // Compared while still unsigned, so a value of 2^31 or more is refused here instead of turning
  // negative in the cast below.
  if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX)
    RaiseBroken(label, "its size " + SizeText(width, height) + " is not valid");
  if (!ImageSizeFits(width, height)) RaiseError(TooLargeText(label, width, height));
  return {static_cast<int>(width), static_cast<int>(height)};
}

TBitmap DecodePng(const uint8_t* data, size_t size, const std::string& label) {
  // Raises on a bad signature, header or size before libpng allocates anything.
  const TImageSize declared = ReadPngSize(data, size, label);
  // Declared before the libpng structs, which keep its address, so it is destroyed after them.
  TPngState state;
  state.Data = data;
  state.Size = size;
  TPngReadPtr png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning));
  if (!png) RaiseError(label + " cannot be read: libpng could not start");
  TPngInfoPtr info(png_create_info_struct(png.get()), TPngInfoFree{png.get()});
  if (!info) RaiseError(label + " cannot be read: out of memory");
  png_set_read_fn(png.get(), &state, OnPngRead);
  // Our own pixel limit is the one that counts; libpng's default would refuse wide strips. No
  // side can be longer than our whole pixel budget.
  png_set_user_limits(png.get(), static_cast<png_uint_32>(kMaxImagePixels), static_cast<png_uint_32>(kMaxImagePixels));
  // libpng allocates a text chunk as long as it says it is before reading it: a 130-byte file
  // declaring a 2 GiB text took 2 GiB, its chunk limit notwithstanding. The chunks we do not
  // use are skipped unread (in small pieces), as unknown chunks are; what remains is bounded.
  static const png_byte kIgnored[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                     "sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";
  // Each name takes 5 bytes, four letters and a zero, and the literal's own terminator closes the
  // last: 90 / 5 = 18 names. An added name needs its zero too. tRNS must stay off the list,
  // because ReadInfoGuarded turns it into alpha.
  png_set_keep_unknown_chunks(png.get(), PNG_HANDLE_CHUNK_NEVER, kIgnored, static_cast<int>(sizeof kIgnored / 5));
  // An empty list sets the default instead: chunks unknown to libpng are dropped as well.
  png_set_keep_unknown_chunks(png.get(), PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_chunk_malloc_max(png.get(), kPngChunkMaxBytes);
  png_set_chunk_cache_max(png.get(), kPngChunkCacheMax);

  if (!ReadInfoGuarded(png.get(), info.get())) RaiseBroken(label, state.Message);
  const int width = declared.Width;
  const int height = declared.Height;
  // libpng writes this many bytes into each row of the bitmap, so a different size would overrun
  // the rows or leave them partly filled.
  if (png_get_rowbytes(png.get(), info.get()) != static_cast<size_t>(width) * 4)
    RaiseBroken(label, "its pixel layout is not supported");

  TBitmap image(width, height, TPixelFormat::pf32bit);
  std::vector<png_bytep> rows(static_cast<size_t>(height), nullptr);
  // libpng decodes straight into the bitmap through these pointers, with no copy in between.
  for (int y = 0; y < height; ++y) rows[y] = image.ScanLine(y);
  if (!ReadRowsGuarded(png.get(), rows.data())) RaiseBroken(label, state.Message);
  return image;
}

// With a mask the alpha comes from it alone, and a 32-bit picture's own alpha is ignored. Without
// one, a 32-bit picture keeps its alpha and a 24-bit one is written as plain RGB.
std::vector<uint8_t> EncodePng(const TBitmap& image, const TMask* mask) {
  if (image.Empty()) RaiseError("An empty picture cannot be saved as PNG");
  if (mask && (mask->Width() != image.Width() || mask->Height() != image.Height()))
    RaiseError("The transparency mask (" + SizeText(mask->Width(), mask->Height()) +
               ") does not fit the picture (" + SizeText(image.Width(), image.Height()) + ")");
  const int width = image.Width();
  const int height = image.Height();
  const bool withAlpha = mask != nullptr || image.Format() == TPixelFormat::pf32bit;

  std::vector<uint8_t> output;
  // A first guess of a quarter byte per pixel, to save regrowing; the vector still grows when the
  // data needs more.
  output.reserve(static_cast<size_t>(width) * height / 4 + 1024);
  TPngState state;
  state.Output = &output;
  TPngWritePtr png(png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning));
  if (!png) RaiseError("Cannot encode PNG: libpng could not start");
  TPngInfoPtr info(png_create_info_struct(png.get()), TPngInfoFree{png.get()});
  if (!info) RaiseError("Cannot encode PNG: out of memory");
  png_set_write_fn(png.get(), &state, OnPngWrite, OnPngFlush);

  const int colorType = withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  // Looks at the picture's own pixels; the mask plays no part in the count.
  const int filters = HasFewColours(image) ? kPngFewColourFilters : kPngManyColourFilters;
  if (!WriteHeaderGuarded(png.get(), info.get(), width, height, colorType, filters))
    RaiseError(std::string("Cannot encode PNG: ") + state.Message);

  // Rows go out in bands: straight from the picture when it already has the right layout,
  // else through a small buffer that takes its alpha from the mask.
  std::vector<uint8_t> band;
  // Holds one band at 4 bytes per pixel: a picture 100 pixels wide needs 100 * 4 * 32 = 12,800
  // bytes, whatever its height.
  if (mask) band.assign(static_cast<size_t>(width) * 4 * kRowsPerBand, 0);
  png_bytep rows[kRowsPerBand] = {};
  const int bytesPerPixel = image.BytesPerPixel();
  for (int top = 0; top < height; top += kRowsPerBand) {
    // The last band may be shorter: a height of 70 goes out as 32, 32 and 6 rows.
    const int count = std::min(kRowsPerBand, height - top);
    for (int i = 0; i < count; ++i) {
      const int y = top + i;
      if (!mask) {
        // libpng copies each row before transforming it, so the picture is only read.
        rows[i] = const_cast<png_bytep>(image.ScanLine(y));
        continue;
      }
      const uint8_t* from = image.ScanLine(y);
      const uint8_t* transparent = mask->ScanLine(y);
      uint8_t* to = band.data() + static_cast<size_t>(i) * width * 4;
      for (int x = 0; x < width; ++x, from += bytesPerPixel, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        // A mask value of 1 means fully transparent; any other value gives an opaque pixel.
        to[3] = transparent[x] == 1 ? 0 : 255;
      }
      rows[i] = band.data() + static_cast<size_t>(i) * width * 4;
    }
    // libpng has taken in the rows when this returns, so the next round may overwrite the band.
    if (!WriteRowsGuarded(png.get(), rows, static_cast<png_uint_32>(count)))
      RaiseError(std::string("Cannot encode PNG: ") + state.Message);
  }
  // Flushes the remaining compressed data and writes the end chunk; until then the output is not a
  // complete PNG.
  if (!WriteEndGuarded(png.get(), info.get())) RaiseError(std::string("Cannot encode PNG: ") + state.Message);
  return output;
}

}  // namespace framvex
