#pragma once
#include <array>
#include <cstdint>
#include <string>
#include "framvex/FramvexExport.h"

namespace framvex {

// Output formats by the ordinals that stored settings and records use.
enum TVideoFormat : uint8_t {
  vf3GP = 0, vf3G2 = 1, vfAMV = 2, vfASF = 3, vfAVI = 4, vfFLV = 5, vfIPod = 6, vfMKV = 7,
  vfMOV = 8, vfMP4 = 9, vfPSP = 10, vfRM = 11, vfSWF = 12, vfWMV = 14, vfMPEG1 = 15,
  vfMPEG2PS = 16, vfMPEG2TS = 17, vfOGG = 25,
};
constexpr int VIDEO_FORMAT_COUNT = 26;

enum TVQuality : uint8_t { vqLow = 0, vqMiddle = 1, vqHigh = 2, vqCustom = 3 };

struct TVideoFormatInfo {
  TVideoFormat Format;
  const char* Ext;       // with the leading dot; "" for an ordinal no format uses
  const char* Name;      // display name
  const char* Muxer;     // FFmpeg muxer name
};
// Indexed by TVideoFormat.
extern FRAMVEX_API const std::array<TVideoFormatInfo, VIDEO_FORMAT_COUNT> ALL_VFS;

struct TVideoOutputConfig {
  TVideoFormat VideoFormat = vfAVI;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t FPS = 25;
  int32_t VideoBitrate = 0;  // bit/s
  int32_t Reserved = 0;      // left 0, never read
  std::string VideoCodec;
  int32_t AudioBitrate = 0;     // bit/s
  int32_t AudioSampleRate = 0;  // Hz
  int32_t AudioChannels = 0;
  std::string AudioCodec;
};

// Time units per second of durations (LoopDuration, StrToPTS); FFmpeg's own time base.
constexpr int64_t Unit_Nano = 1000000;

// "hh:mm:ss.zzz" (fewer fields allowed: "ss.zzz", "mm:ss") to time units; raises on bad text.
FRAMVEX_API int64_t StrToPTS(const std::string& text, int decimals = 3);
// Time units to "hh:mm:ss.zzz" with Decimals digits after the point.
FRAMVEX_API std::string FormatPTS(int64_t value, int decimals = 3);

// One frame of the encoder's input, planar YUV 4:2:0. The buffer keeps its content from one
// request to the next, so a frame source may update only what changed.
struct TYUVPlanes {
  uint8_t* Data[3] = {nullptr, nullptr, nullptr};
  int Linesize[3] = {0, 0, 0};
  int Width = 0;
  int Height = 0;
};

}  // namespace framvex
