#pragma once
// JPEG through libjpeg-turbo's TurboJPEG interface.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

#include "BmpCodec.h"

namespace framvex {

// Walks the markers up to the frame header, reading nothing of the scans.
// Label names the picture in error texts, e.g. "\"a.jpg\"".
TImageSize ReadJpegSize(std::istream& in, const std::string& label);
// Colour, grey and CMYK pictures into 32-bit; a truncated or damaged picture raises.
TBitmap DecodeJpeg(const uint8_t* data, size_t size, const std::string& label);

}  // namespace framvex
