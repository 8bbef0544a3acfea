#pragma once
#include <cstdint>
// Rate-distortion choices of the encoders the kit opens, beyond FFmpeg's defaults.
struct AVCodecContext;

namespace framvex {

// The longest stretch between keyframes, seconds: players seek to keyframes.
constexpr int kMaxKeyframeGapSeconds = 10;
// Frames of the rate control's tolerance: how far ahead of the asked bit rate the file may run
// before the quantiser is raised. FFmpeg's default (4 Mbit) is many seconds at the usual rates,
// so a short clip at a low rate was never brought back to it.
constexpr int kRateToleranceFrames = 5;

// Trellis quantisation, for clips of at most this many macroblocks over all frames (640x480 is
// 1200 a frame, a 48x48 spinner 9): it gains most on the short and small ones, and costs up to
// 7 microseconds a macroblock at high rates (three times the encoding), which only there stays
// under a few hundredths of a second.
constexpr int64_t kMaxTrellisMacroblockFrames = 7500;

// The 16x16 macroblocks of Frames pictures of Width x Height: what an encoding of them costs.
int64_t MacroblockFrames(int width, int height, int64_t frames);

// Whether a clip of Frames pictures of Width x Height gets trellis quantisation.
bool TrellisPays(int width, int height, int64_t frames);

// Sets the choices for Encoder, whose codec id, size, frame rate and bit rate are already set;
// a codec without such choices is left as it is. Frames: the clip's frame count, 0 when not
// known. Trellis false leaves trellis quantisation out even where it pays: an encoding that
// only measures bytes spends most of its time in it. Called before avcodec_open2.
void TuneEncoder(AVCodecContext& encoder, int64_t frames = 0, bool trellis = true);

}  // namespace framvex
