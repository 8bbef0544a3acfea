#pragma once
#include <cstdint>
#include <string>

#include "VideoTypes.h"

namespace framvex {

// Per-format facts: encoders and frame rates offered, defaults and the bit-rate rule.
class TVideoOutputInfo {
public:
  explicit TVideoOutputInfo(TVideoFormat format = vfAVI) { SetFormat(format); }
  void SetFormat(TVideoFormat format) { FFormat = format; }
  TVideoFormat Format() const { return FFormat; }

  // Items separated by ";"; only encoders the linked FFmpeg has.
  std::string AvailableVideoEncoder() const;
  std::string AvailableAudioEncoder() const;
  std::string AvailableFPS() const;
  std::string DefVideoEncoder() const;
  std::string DefAudioEncoder() const;
  std::string DefFPS() const;
  int DefChannelCount() const;
  int DefAudioBitrate() const;     // bit/s
  int DefAudioSampleRate() const;  // Hz
  // bit/s for a frame of Width x Height at FPS; Quality Low, Middle or High.
  int VBitrate(int width, int height, int fps, TVQuality quality) const;
  // The codec name ("mpeg4", "h264", ...) of an encoder name; "" when unknown.
  static std::string VideoEncoderCode(const std::string& encoderName);

private:
  TVideoFormat FFormat = vfAVI;
};

// DefFPS read as an integer, 25 when unreadable.
int DefFPSValue(const TVideoOutputInfo& info);

}  // namespace framvex
