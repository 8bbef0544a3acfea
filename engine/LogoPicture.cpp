#include "LogoPicture.h"

#include <fstream>

#include "GifCompositor.h"
#include "ImageSeries.h"
#include "gif/GifImage.h"
#include "graphics/ImageIO.h"
#include "graphics/TiffCodec.h"
#include "util/Errors.h"
#include "util/ImageSniff.h"

namespace framvex {

TBitmap LoadLogoPicture(const std::string& fileName) {
  uint8_t head[kImageSignatureBytes] = {};
  std::ifstream in(fileName, std::ios::binary);
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const size_t got = in ? sizeof head : static_cast<size_t>(in.gcount());
  in.close();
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
