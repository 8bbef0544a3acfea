#pragma once
// What a video encoder and a format's muxer take, asked of them: the linked FFmpeg opens them
// with the settings the kit would use and says no where their limits are.
#include <cstdint>
#include <string>
#include "FramvexExport.h"

namespace framvex {

// Video bit rates the kit hands to an encoder, bit/s. FFmpeg's encoders take any rate but call
// one below 1000 "extremely low"; the ceiling keeps a rate, with its music, well inside the
// 32-bit fields of the task records, the settings file and the AVI header, and is where the
// automatic rate of the largest frames stops.
constexpr int64_t kMinVideoBitrateBps = 1000;
constexpr int64_t kMaxVideoBitrateBps = 1000000000;

// "" when Encoder (an encoder or codec name) opens for Width x Height frames at FPS, else a
// text for the user saying which of them it does not take and what its limit is.
FRAMVEX_API std::string VideoEncoderProblem(const std::string& encoderName, int64_t width, int64_t height, int fps);

// "" when the muxer MuxerName ("avi") stores Encoder's video at FPS with a time stamp of its
// own for every frame, else a text saying the most frames per second it keeps. FormatName is
// the format as users know it ("AVI").
FRAMVEX_API std::string VideoMuxerProblem(const std::string& muxerName, const std::string& formatName,
                              const std::string& encoderName, int fps);

// "" for 0 (the encoder's own default rate) and for kMinVideoBitrateBps to
// kMaxVideoBitrateBps, else a text giving that range.
FRAMVEX_API std::string VideoBitrateProblem(const std::string& encoderName, int64_t bitrateBps);

}  // namespace framvex
