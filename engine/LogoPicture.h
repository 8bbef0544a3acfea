#pragma once
// The picture a user chose as the logo painted over a run's frames.
#include <string>

#include "FramvexExport.h"
#include "graphics/Bitmap.h"

namespace framvex {

// A BMP, JPEG, PNG or TIFF file, or a GIF's first frame with its transparency, as a 32-bit
// picture with alpha. Raises with a clear text for a file that is none of them, or broken.
FRAMVEX_API TBitmap LoadLogoPicture(const std::string& fileName);

}  // namespace framvex
