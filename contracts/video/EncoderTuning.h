#pragma once
// Rate-distortion choices of the encoders the kit opens, beyond FFmpeg's defaults.
struct AVCodecContext;

namespace framvex {

// The longest stretch between keyframes, seconds: players seek to keyframes.
constexpr int kMaxKeyframeGapSeconds = 10;
// Frames of the rate control's tolerance: how far ahead of the asked bit rate the file may run
// before the quantiser is raised. FFmpeg's default (4 Mbit) is many seconds at the usual rates,
// so a short clip at a low rate was never brought back to it.
constexpr int kRateToleranceFrames = 5;

// Sets the choices for Encoder, whose codec id, frame rate and bit rate are already set; a codec
// without such choices is left as it is. Called before avcodec_open2.
void TuneEncoder(AVCodecContext& encoder);

}  // namespace framvex
