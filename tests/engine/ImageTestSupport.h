#pragma once
// What the picture tests share: pictures made in the test, BMP kinds our writer does not make,
// pixel comparisons, and image-series runs.
#include <cstdint>
#include <string>
#include <vector>

#include "framvex/gif/GifImage.h"
#include "framvex/graphics/Bitmap.h"
#include "framvex/RunRecords.h"
#include "TestSupport.h"

namespace imagetest {

framvex::TGIFImage MakeAndLoadGif(const testsupport::TTempDir& dir, const std::string& name,
                                  const testsupport::TGifLayout& design);

// A smooth picture (video codecs keep it well); with alpha, alpha runs from 0 to 255 across
// each row.
framvex::TBitmap Gradient(int width, int height, bool withAlpha);

// BMP bytes of kinds the graphics layer does not write.
// 8 bits per pixel with a palette of up to 256 colours (B, G, R), bottom-up rows.
std::vector<uint8_t> Bmp8Bit(int width, int height, const std::vector<uint8_t>& indices,
                             const std::vector<framvex::TColor>& palette);
// 32 bits per pixel with an alpha mask in a version-4 header.
std::vector<uint8_t> Bmp32BitAlpha(const framvex::TBitmap& picture32);

// "" when both pictures have the same size and the same RGB at every pixel where Where
// (optional) is 0; else the first difference, for the failure message.
std::string RgbDifference(const framvex::TBitmap& a, const framvex::TBitmap& b,
                          const framvex::TMask* where = nullptr);
// Packed RGB24 rows, as VideoProbe gives frames.
std::vector<uint8_t> ToRgb24(const framvex::TBitmap& picture);
// Source drawn over a plain colour (straight alpha).
framvex::TBitmap OverBackground(const framvex::TBitmap& source, framvex::TColor background);

// Names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);
// One letter per pixel of a 32-bit picture: '.' alpha 0, '#' any other alpha below 255; else
// k black, w white, r red, g green (0, 200, 0), b blue, '?' anything else; rows split by '|'.
std::string AlphaLetters(const framvex::TBitmap& picture);

// An image-series task: OutputPath is the folder, ending in "/".
framvex::TConvertFlagV SeriesTask(const std::string& input, const std::string& folder,
                                  framvex::TGPImageType format, const std::string& prefix);
// Runs a GIF's image series in the caller's thread; "" on success, else the exception's text.
std::string RunGifSeries(const framvex::TConvertFlagV& task, const framvex::TConfigFlagV& config = {});

}  // namespace imagetest
