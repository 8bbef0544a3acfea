#include "TiffCodec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "ImageLimits.h"
#include "util/Errors.h"
#include "util/InputFile.h"

namespace framvex {

namespace {

// libtiff reports through handlers (it never jumps): the first error is kept for the message.
struct TTiffErrors {
  std::string First;
};

int KeepError(TIFF*, void* userData, const char* module, const char* format, va_list args) {
  auto* errors = static_cast<TTiffErrors*>(userData);
  if (errors->First.empty()) {
    char text[512] = {};
    std::vsnprintf(text, sizeof text, format, args);
    errors->First = module && *module ? std::string(module) + ": " + text : std::string(text);
  }
  return 1;  // handled: nothing goes to standard error
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TOptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TTiffClose {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

}  // namespace

bool IsTiffSignature(const uint8_t* data, size_t size) {
  if (size < 4) return false;
  return (data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
         (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42);
}

TBitmap LoadTiff(const std::string& fileName, const std::string& label) {
  TTiffErrors errors;
  const std::unique_ptr<TIFFOpenOptions, TOptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) throw std::bad_alloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepError, &errors);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
  // No single buffer beyond what the largest picture of ours needs.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxImagePixels * 4));
  // Opened by us: a named pipe in the picture's place is refused, not waited on.
  TInputFile file(fileName);
  const std::unique_ptr<TIFF, TTiffClose> tiff(TIFFFdOpenExt(file.Fd(), fileName.c_str(), "r", options.get()));
  if (tiff) (void)file.Release();  // closed with the TIFF from now on
  const auto fail = [&](const std::string& fallback) {
    RaiseError("Cannot read " + label + ": " + (errors.First.empty() ? fallback : errors.First));
  };
  if (!tiff) fail("not a TIFF picture");
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
    fail("the picture has no size");
  if (!ImageSizeFits(width, height)) RaiseError(TooLargeText(label, width, height));
  std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
  if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
    fail("the picture data cannot be decoded");
  TBitmap picture(static_cast<int>(width), static_cast<int>(height), TPixelFormat::pf32bit);
  // libtiff's RGBA reader gives colour premultiplied by alpha (it associates unassociated
  // alpha itself); our pictures keep straight alpha, so the colour is divided back.
  const auto straight = [](uint32_t colour, uint32_t alpha) {
    if (alpha == 0 || alpha == 255) return static_cast<uint8_t>(colour);
    return static_cast<uint8_t>(std::min<uint32_t>(255, (colour * 255 + alpha / 2) / alpha));
  };
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = picture.ScanLine(static_cast<int>(y));
    const uint32_t* from = raster.data() + static_cast<size_t>(y) * width;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t pixel = from[x], alpha = TIFFGetA(pixel);
      row[x * 4 + 0] = straight(TIFFGetB(pixel), alpha);
      row[x * 4 + 1] = straight(TIFFGetG(pixel), alpha);
      row[x * 4 + 2] = straight(TIFFGetR(pixel), alpha);
      row[x * 4 + 3] = static_cast<uint8_t>(alpha);
    }
  }
  return picture;
}

}  // namespace framvex
