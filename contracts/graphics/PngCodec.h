#pragma once
// PNG through libpng: any PNG in, 8-bit RGB or RGBA out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BmpCodec.h"

namespace framvex {

// Signature and the whole IHDR chunk.
constexpr size_t kPngHeaderBytes = 33;

// zlib level 3: measured in bench/, still smaller than ImageMagick's PNG32 files of the same
// frames and about twice as quick as level 6. Pictures of few colours (every GIF frame)
// compress best unfiltered, and fastest; others get libpng's fast choice of none, sub and up.
constexpr int kPngCompressionLevel = 3;
constexpr int kPngFewColours = 256;
constexpr int kPngFewColourFilters = 0x08;                // none
constexpr int kPngManyColourFilters = 0x08 | 0x10 | 0x20;  // none, sub, up

// Label names the picture in error texts, e.g. "\"a.png\"".
TImageSize ReadPngSize(const uint8_t* data, size_t size, const std::string& label);
// Any colour type, bit depth and interlace; transparency (alpha or tRNS) kept as alpha.
TBitmap DecodePng(const uint8_t* data, size_t size, const std::string& label);

}  // namespace framvex
