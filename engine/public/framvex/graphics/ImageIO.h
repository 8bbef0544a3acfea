#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framvex/graphics/Bitmap.h"

#include "framvex/FramvexExport.h"
#include "framvex/util/FileReplace.h"

namespace framvex {

enum TGPImageType : uint8_t { gitBMP = 0, gitJPEG = 1, gitPNG = 2 };

// Loads a BMP (1, 4, 8, 24 or 32 bit, uncompressed or RLE), JPEG or PNG by its content into a
// 32-bit picture. Raises EFramvexError with a clear text for anything that is not a whole
// picture of those kinds.
FRAMVEX_API TBitmap LoadGPImage(const std::string& fileName);
FRAMVEX_API TBitmap LoadGPImageFromMemory(const std::vector<uint8_t>& data);
// Width and height without decoding the pixels; raises like LoadGPImage.
FRAMVEX_API void GPImageSize(const std::string& fileName, int& width, int& height);

// Writes a picture as BMP (24-bit), JPEG (Quality 0..100) or PNG (with alpha when the picture
// is 32-bit). Raises with a clear text when the file cannot be written; a failed write leaves
// no partial file.
FRAMVEX_API void SaveGPImage(const TBitmap& image, const std::string& fileName, TGPImageType kind,
                 int quality);
std::vector<uint8_t> EncodeBmp(const TBitmap& image);
std::vector<uint8_t> EncodeJpeg(const TBitmap& image, int quality);
// RGB from Picture, alpha 0 where Mask (if given) is 1 else from a 32-bit picture's alpha.
std::vector<uint8_t> EncodePng(const TBitmap& image, const TMask* mask = nullptr);

// Writes a picture file, all or nothing; a file that was there is only ever fully replaced.
inline void WriteFileBytes(const std::string& fileName, const std::vector<uint8_t>& data) {
  ReplaceFileContents(fileName, data, TSyncMode::smWhenReplacing);
}

}  // namespace framvex
