/*
 * Decodes one stored frame through giflib as a reference result; a frame with no visible area or
 * no stored bytes never reaches giflib and succeeds with zeros.
 */
#include "GifStoredDecode.h"

namespace framvex {

bool TGifReferenceDecoder::DecodeFrame(const TGIFImage& image, int index, std::vector<uint8_t>& pixels) {
  const TGIFSubImage& frame = image.GetImage(index);
  if (frame.Visible().Empty() || frame.FDataEnd <= frame.FDataBegin) {
    pixels.assign(static_cast<size_t>(frame.Visible().Width) * frame.Visible().Height, 0);
    return true;
  }
  return DecodeStoredGiflib(image.FData, frame, frame.FDataBegin, frame.FDataEnd, pixels,
                            !frame.FLastDataUnterminated);
}

}  // namespace framvex
