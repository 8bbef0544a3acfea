#pragma once
// What a video encoder takes, asked of the encoder itself: the linked FFmpeg opens it with the
// settings the kit would use and says no where the codec's limits are.
#include <string>

namespace framvex {

// "" when Encoder (an encoder or codec name) opens for Width x Height frames at FPS, else a
// text for the user saying which of them it does not take and what its limit is.
std::string VideoEncoderProblem(const std::string& encoderName, int width, int height, int fps);

}  // namespace framvex
