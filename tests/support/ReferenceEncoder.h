#pragma once
// FFmpeg's mpeg4 encoder driven directly through libavcodec, independently of the encoder kit:
// what the library itself makes of given YUV frames at a given bit rate.
#include <cstdint>
#include <string>
#include <vector>

#include "Bt601Reference.h"

namespace testsupport {

// Writes the frames as an AVI file. Throws std::runtime_error on any failure.
void EncodeMpeg4Avi(const std::string& fileName, const std::vector<TYuvFrame>& frames, int fps, int64_t bitrateBps);

}  // namespace testsupport
