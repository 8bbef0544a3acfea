#pragma once
// giflib's decoder over one frame's stored bytes: the loader checks frames with it, and the test
// build compares our own decoder against it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framvex/gif/GifImage.h"

namespace framvex {

// Decodes one frame from its stored bytes with giflib, as a GIF of its own. False when it is
// not whole. KnownWhole: the frame's data was checked complete when loading.
bool DecodeStoredGiflib(const std::vector<uint8_t>& file, const TGIFSubImage& frame, size_t begin, size_t end,
                        std::vector<uint8_t>& pixels, bool knownWhole);

// For the test build only (GifReferenceDecoder.cpp is not in the shipped library).
class TGifReferenceDecoder {
public:
  // Frame Index of Image through giflib's own decoder, which ours must match index for index.
  static bool DecodeFrame(const TGIFImage& image, int index, std::vector<uint8_t>& pixels);
};

}  // namespace framvex
