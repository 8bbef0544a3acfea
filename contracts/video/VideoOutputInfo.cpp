/*
 * Answers what a video format can be encoded with: encoders, frame rates, audio defaults and a
 * suggested video bit rate. Each query looks up the current format in the FactsOf table again, so
 * nothing is cached and a format change takes effect at the next call. Encoder lists and default
 * encoders then pass through a lookup in the linked FFmpeg, so these answers can differ between
 * builds, while frame rates and audio numbers come straight from the table. VBitrate depends only
 * on its arguments, not on the format.
 */
#include "framvex/video/VideoOutputInfo.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

#include "framvex/video/EncoderLimits.h"

namespace framvex {

namespace {

// What a format offers. Encoder lists are candidates: only those the linked FFmpeg has are
// reported.
struct TFormatFacts {
  // FactsOf fills these fields by position, so their order must match its initializer lists. The
  // text defaults are empty strings rather than null because Filter and DefaultOf read through the
  // pointers unchecked.
  const char* VideoEncoders = "";
  const char* DefVideoEncoder = "";
  const char* FPS = "";
  const char* DefFPS = "25";
  const char* AudioEncoders = "";
  const char* DefAudioEncoder = "";
  int Channels = 0;
  int AudioBitrate = 0;     // bit/s
  int AudioSampleRate = 0;  // Hz
};

constexpr const char* kCommonFPS = "10;12;15;20;24;25;30;50;60";

// The first encoder in a list matters: when the named default is absent from FFmpeg, DefaultOf
// falls back to the first candidate that is present. Put the preferred substitute early when
// editing a row.
TFormatFacts FactsOf(TVideoFormat format) {
  switch (format) {
    case vfAVI:
      return {"mpeg4;libxvid;libx264;msmpeg4v2;mjpeg", "mpeg4", kCommonFPS, "25",
              "libmp3lame;mp2;ac3;pcm_s16le", "libmp3lame", 2, 128000, 44100};
    case vf3GP:
    case vf3G2:
      // H.263 as phones play it: low rates, mono AAC.
      return {"h263;mpeg4;libx264", "h263", "10;12;15;20;25;30", "15", "aac", "aac", 1, 32000, 22050};
    case vfAMV:
      // The AMV muxer takes only its own codecs, and mono IMA ADPCM at 22050 Hz.
      return {"amv", "amv", "10;12;15;16;20;25", "15", "adpcm_ima_amv", "adpcm_ima_amv", 1, 0, 22050};
    case vfASF:
    case vfWMV:
      return {"wmv2;wmv1;msmpeg4", "wmv2", kCommonFPS, "25", "wmav2;wmav1;libmp3lame", "wmav2", 2, 128000, 44100};
    case vfFLV:
      return {"flv;libx264", "flv", "10;12;15;20;24;25;30", "25", "libmp3lame;aac", "libmp3lame", 2, 128000, 44100};
    case vfIPod:
      return {"libx264;mpeg4", "libx264", "10;12;15;20;24;25;30", "25", "aac", "aac", 2, 128000, 44100};
    case vfMKV:
      return {"libx264;mpeg4;libvpx;libvpx-vp9;libtheora", "libx264", kCommonFPS, "25",
              "libvorbis;aac;libmp3lame;ac3", "libvorbis", 2, 128000, 44100};
    case vfMOV:
      return {"libx264;mpeg4;mjpeg", "libx264", kCommonFPS, "25", "aac;pcm_s16le", "aac", 2, 128000, 44100};
    case vfMP4:
      return {"libx264;mpeg4", "libx264", kCommonFPS, "25", "aac;libmp3lame", "aac", 2, 128000, 44100};
    case vfPSP:
      return {"mpeg4;libx264", "mpeg4", "15;20;24;25;30", "25", "aac", "aac", 2, 128000, 44100};
    case vfRM:
      return {"rv20;rv10", "rv20", "10;12;15;20;24;25;30", "25", "ac3", "ac3", 2, 128000, 44100};
    case vfSWF:
      return {"flv;mjpeg", "flv", "10;12;15;20;24;25;30", "25", "libmp3lame", "libmp3lame", 2, 128000, 44100};
    case vfMPEG1:
      // MPEG-1/2 video allow only the standard frame rates.
      return {"mpeg1video", "mpeg1video", "24;25;30;50;60", "25", "mp2", "mp2", 2, 192000, 44100};
    case vfMPEG2PS:
      return {"mpeg2video", "mpeg2video", "24;25;30;50;60", "25", "ac3;mp2", "ac3", 2, 192000, 48000};
    case vfMPEG2TS:
      return {"mpeg2video;libx264", "mpeg2video", "24;25;30;50;60", "25", "ac3;mp2;aac", "ac3", 2, 192000, 48000};
    case vfOGG:
      return {"libtheora", "libtheora", kCommonFPS, "25", "libvorbis", "libvorbis", 2, 128000, 44100};
  }
  // Here the member defaults apply: empty encoder and rate lists, zero audio values, but still
  // "25" as the default frame rate.
  return {};  // an ordinal no format uses
}

// The type check keeps a name that FFmpeg knows as an audio or subtitle encoder from being offered
// for video.
bool IsVideoEncoder(const std::string& name) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  return codec && codec->type == AVMEDIA_TYPE_VIDEO;
}
bool IsAudioEncoder(const std::string& name) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  return codec && codec->type == AVMEDIA_TYPE_AUDIO;
}

// The items of List for which Keep is true, in their order, joined by ";".
template <typename TKeep>
std::string Filter(const char* list, TKeep keep) {
  std::string result;
  std::string_view rest(list);
  // With "flv;libx264" the first pass tests "flv" and cuts the view to "libx264"; the second finds
  // no semicolon, takes the whole rest and stops. Empty items are skipped, so a doubled or
  // trailing semicolon does no harm.
  while (!rest.empty()) {
    const auto semicolon = rest.find(';');
    const std::string item(rest.substr(0, semicolon));
    if (!item.empty() && keep(item)) {
      if (!result.empty()) result += ';';
      result += item;
    }
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return result;
}

// The default when the linked FFmpeg has it, else the first of the list it has.
std::string DefaultOf(const char* def, const std::string& available, bool (*present)(const std::string&)) {
  // The default is tested against FFmpeg itself, not against the available list, so a table row
  // should name its default among its candidates too.
  if (*def && present(def)) return def;
  // Without a semicolon find gives npos and substr returns the whole text, so a single entry comes
  // back unchanged and an empty list gives an empty name.
  return available.substr(0, available.find(';'));
}

}  // namespace

std::string TVideoOutputInfo::AvailableVideoEncoder() const {
  return Filter(FactsOf(FFormat).VideoEncoders, IsVideoEncoder);
}
std::string TVideoOutputInfo::AvailableAudioEncoder() const {
  return Filter(FactsOf(FFormat).AudioEncoders, IsAudioEncoder);
}
std::string TVideoOutputInfo::AvailableFPS() const { return FactsOf(FFormat).FPS; }

std::string TVideoOutputInfo::DefVideoEncoder() const {
  return DefaultOf(FactsOf(FFormat).DefVideoEncoder, AvailableVideoEncoder(), IsVideoEncoder);
}
std::string TVideoOutputInfo::DefAudioEncoder() const {
  return DefaultOf(FactsOf(FFormat).DefAudioEncoder, AvailableAudioEncoder(), IsAudioEncoder);
}
std::string TVideoOutputInfo::DefFPS() const { return FactsOf(FFormat).DefFPS; }
int TVideoOutputInfo::DefChannelCount() const { return FactsOf(FFormat).Channels; }
int TVideoOutputInfo::DefAudioBitrate() const { return FactsOf(FFormat).AudioBitrate; }
int TVideoOutputInfo::DefAudioSampleRate() const { return FactsOf(FFormat).AudioSampleRate; }

int TVideoOutputInfo::VBitrate(int width, int height, int fps, TVQuality quality) const {
  // Starting from the high factor also covers a quality value outside the enumerators.
  double bitsPerPixel = kHighBitsPerPixel;
  switch (quality) {
    case vqLow: bitsPerPixel = kLowBitsPerPixel; break;
    case vqMiddle: bitsPerPixel = kMiddleBitsPerPixel; break;
    case vqHigh:
    case vqCustom: bitsPerPixel = kHighBitsPerPixel; break;
  }
  // Multiplying as double avoids the int overflow large frames would cause. Each factor is raised
  // to zero on its own, since two negative ones would otherwise multiply to a positive count.
  const double pixelsPerSecond = std::max(0.0, static_cast<double>(width)) *
                                 std::max(0.0, static_cast<double>(height)) *
                                 std::max(0.0, static_cast<double>(fps));
  // Rounds to whole thousands of bit/s. 640 x 480 at 25 fps is 7,680,000 pixels per second, so a
  // factor of 0.1 would give 768,000. A zero or negative size or rate gives 0 here and is lifted
  // to the minimum by the clamp.
  double bitrate = std::round(pixelsPerSecond * bitsPerPixel / 1000.0) * 1000.0;
  // The largest frames at high rates would ask for more than an encoder is handed.
  bitrate = std::clamp(bitrate, static_cast<double>(kMinVideoBitrate), static_cast<double>(kMaxVideoBitrateBps));
  return static_cast<int>(bitrate);
}

// Goes through the codec id because several encoders can share one codec: "libx264" gives "h264".
// The encoder type isn't checked, so an audio encoder name yields its audio codec.
std::string TVideoOutputInfo::VideoEncoderCode(const std::string& encoderName) {
  if (encoderName.empty()) return {};
  const AVCodec* codec = avcodec_find_encoder_by_name(encoderName.c_str());
  if (!codec) return {};
  return avcodec_get_name(codec->id);
}

int DefFPSValue(const TVideoOutputInfo& info) {
  const std::string text = info.DefFPS();
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one positive integer. For "29.97" from_chars stops at the point with
  // 29, end falls short of the text's end, and the result is 25.
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return 25;
  return value;
}

}  // namespace framvex
