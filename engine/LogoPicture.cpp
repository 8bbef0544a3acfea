#include "LogoPicture.h"

#include <unistd.h>

#include <cerrno>

#include "GifCompositor.h"
#include "ImageSeries.h"
#include "gif/GifImage.h"
#include "graphics/ImageIO.h"
#include "graphics/TiffCodec.h"
#include "util/Errors.h"
#include "util/ImageSniff.h"
#include "util/InputFile.h"

namespace framvex {

TBitmap LoadLogoPicture(const std::string& fileName) {
  uint8_t head[kImageSignatureBytes] = {};
  size_t got = 0;
  {
    // A named pipe or a device in the logo's place is refused, not waited on.
    const TInputFile file(fileName);
    while (got < sizeof head) {
      const ssize_t n = ::read(file.Fd(), head + got, sizeof head - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
  }
  const std::string label = "\"" + fileName + "\"";
  if (IsTiffSignature(head, got)) return LoadTiff(fileName, label);
  if (ImageKindOfBytes(head, got) != ikGIF) return LoadGPImage(fileName);  // says what else it is
  TGIFImage gif;
  gif.LoadFromFile(fileName);
  if (gif.Count() == 0) RaiseError("Cannot read " + label + ": the GIF has no frame");
  // The first frame as a browser shows it before it animates: the canvas it does not cover,
  // and its transparent pixels, stay transparent.
  TGifCompositor compositor(gif, gif.GetBackgroundColorEx(), 0, TMaskUse::muKeep);
  compositor.ComposeTo(0);
  return PictureWithAlpha(compositor.Picture(), compositor.Mask());
}

}  // namespace framvex
