#pragma once
#include <cstdint>
#include <string>

#include "framvex/FramvexExport.h"
#include "framvex/video/VideoTypes.h"

namespace framvex {

// Per-format facts: encoders and frame rates offered, defaults and the bit-rate rule.
class TVideoOutputInfo {
public:
  explicit TVideoOutputInfo(TVideoFormat format = vfAVI) { SetFormat(format); }
  void SetFormat(TVideoFormat format) { FFormat = format; }
  TVideoFormat Format() const { return FFormat; }

  // Items separated by ";"; only encoders the linked FFmpeg has.
  FRAMVEX_API std::string AvailableVideoEncoder() const;
  FRAMVEX_API std::string AvailableAudioEncoder() const;
  FRAMVEX_API std::string AvailableFPS() const;
  FRAMVEX_API std::string DefVideoEncoder() const;
  FRAMVEX_API std::string DefAudioEncoder() const;
  FRAMVEX_API std::string DefFPS() const;
  FRAMVEX_API int DefChannelCount() const;
  FRAMVEX_API int DefAudioBitrate() const;     // bit/s
  FRAMVEX_API int DefAudioSampleRate() const;  // Hz
  // bit/s for a frame of Width x Height at FPS; Quality Low, Middle or High (Custom counts as
  // High). Rule: Width x Height x FPS x bits per pixel per frame of the quality (Low 0.10,
  // Middle 0.18, High 0.26), rounded to whole kbit/s, at least kMinVideoBitrate and at most the
  // kit's kMaxVideoBitrateBps (EncoderLimits.h). MPEG-4 Visual
  // at 0.26 gives clean pictures on GIF-like content: 640x480 at 25 High is 1,997,000 bit/s,
  // the usual 2 Mbit/s of such an AVI; the floor keeps tiny or slow videos from starving the
  // encoder's rate control.
  FRAMVEX_API int VBitrate(int width, int height, int fps, TVQuality quality) const;
  static constexpr double kLowBitsPerPixel = 0.10;
  static constexpr double kMiddleBitsPerPixel = 0.18;
  static constexpr double kHighBitsPerPixel = 0.26;
  static constexpr int kMinVideoBitrate = 64000;
  // The codec name ("mpeg4", "h264", ...) of an encoder name ("mpeg4", "libxvid", "libx264");
  // "" when the linked FFmpeg has no such encoder.
  FRAMVEX_API static std::string VideoEncoderCode(const std::string& encoderName);

private:
  TVideoFormat FFormat = vfAVI;
};

// DefFPS read as an integer, 25 when unreadable.
FRAMVEX_API int DefFPSValue(const TVideoOutputInfo& info);

}  // namespace framvex
