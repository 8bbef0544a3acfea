#pragma once
// TIFF pictures, read through libtiff: only the logo painter takes them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Bitmap.h"

namespace framvex {

// The two byte orders' signatures ("II*\0", "MM\0*").
bool IsTiffSignature(const uint8_t* data, size_t size);

// The first picture of a TIFF file as a 32-bit picture with its alpha, in whatever colour
// model, depth and compression libtiff reads. Raises "Cannot read <Label>: <reason>" for a
// file libtiff refuses, and the size limit's text for a picture too large.
TBitmap LoadTiff(const std::string& fileName, const std::string& label);

}  // namespace framvex
