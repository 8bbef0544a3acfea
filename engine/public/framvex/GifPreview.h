#pragma once
// One GIF frame as a stand-alone picture, and copies of a frame's own picture and mask.
#include <memory>

#include "framvex/FramvexExport.h"
#include "framvex/gif/GifImage.h"
#include "framvex/graphics/Bitmap.h"

namespace framvex {

// The latest frame from which frame Index can be composed anew (0 when none): a frame that
// covers the whole screen and either hides everything before it (opaque, and not restoring the
// unknown picture before it while later frames follow) or follows a whole-screen frame that
// was disposed to the background.
int FindPriorFullImage(const TGIFImage& gif, int index);

// Frame Index composed on BackColor, 24-bit, of the GIF's size; the same picture the video
// and the image series show for that frame.
FRAMVEX_API std::unique_ptr<TBitmap> MakeSubImagePreviewBmp(const TGIFImage& gif, int index, TColor backColor);

// The frame's visible rectangle as a 24-bit picture (transparent pixels show their palette
// colour).
std::unique_ptr<TBitmap> MakeCopySubBitmap(const TGIFImage& gif, int index);
// The frame's mask (1 = transparent) over its visible rectangle; null without transparency.
std::unique_ptr<TMask> MakeCopySubMask(const TGIFImage& gif, int index);

}  // namespace framvex
