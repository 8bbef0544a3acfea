// The GIF layer and compositor: load, compose every frame (with and without the mask, as
// the video and the PNG series do), and preview frames the way the player jumps to them.
#include <cstdint>

#include "framvex/gif/GifImage.h"
#include "framvex/GifCompositor.h"
#include "framvex/GifPreview.h"
#include "framvex/util/Errors.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = fuzzing::InputAsFile(data, size, ".gif");
  framvex::TGIFImage gif;
  try {
    gif.LoadFromFile(file);
  } catch (const framvex::EFramvexError&) {
    return 0;  // refused with a message: what a broken file must give
  }
  const int count = gif.Count();
  framvex::TGifCompositor video(gif, gif.GetBackgroundColorEx(), 0, framvex::TMaskUse::muIgnore);
  framvex::TGifCompositor series(gif, 0x00FF00FF, 0, framvex::TMaskUse::muKeep);
  for (int i = 0; i < count; ++i) {
    video.DrawNext();
    series.ComposeTo(i);
    series.TakeDirtyRows();
  }
  if (count > 0) {
    // Frames the preview steps to directly: the last, one in the middle, and backwards.
    for (const int index : {count - 1, count / 2, 0}) {
      framvex::MakeSubImagePreviewBmp(gif, index, 0x00202020);
      framvex::MakeCopySubBitmap(gif, index);
      framvex::MakeCopySubMask(gif, index);
    }
    series.ComposeTo(0);
  }
  return 0;
}
