/*
 * Checks what TVideoOutputInfo offers for a video format against the FFmpeg build the test is
 * linked with. Encoder lists travel as one string joined with semicolons, and Split takes them
 * apart so that each name can be looked up in libavcodec. Expected encoder lists are worked out at
 * run time, while frame rates and defaults are literals. The bitrate checks rest on the order
 * between results, one anchor value, the floor and the sign.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framvex/video/VideoOutputInfo.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

using namespace framvex;

namespace {
// An empty list gives no items rather than one empty item, which the callers rely on to see that
// nothing is offered. For "a;b" the first pass stores "a" and moves start to 2; the second finds
// no separator, stores "b" and stops.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= list.size() && !list.empty()) {
    const auto end = list.find(';', start);
    items.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return items;
}
}  // namespace

TEST(VideoOutputInfo, AviOffersTheLinkedEncodersInOrder) {
  TVideoOutputInfo info(vfAVI);
  std::string expected;
  for (const char* name : {"mpeg4", "libxvid", "libx264", "msmpeg4v2", "mjpeg"}) {
    // An encoder absent from this FFmpeg is left out of the expectation too, so the list check
    // holds for builds with different libraries.
    if (!avcodec_find_encoder_by_name(name)) continue;
    expected += (expected.empty() ? "" : ";") + std::string(name);
  }
  EXPECT_EQ(info.AvailableVideoEncoder(), expected);
  EXPECT_EQ(info.DefVideoEncoder(), "mpeg4");
  EXPECT_EQ(info.AvailableFPS(), "10;12;15;20;24;25;30;50;60");
  EXPECT_EQ(info.DefFPS(), "25");
  EXPECT_EQ(DefFPSValue(info), 25);

  std::string audio;
  for (const char* name : {"libmp3lame", "mp2", "ac3", "pcm_s16le"}) {
    if (!avcodec_find_encoder_by_name(name)) continue;
    audio += (audio.empty() ? "" : ";") + std::string(name);
  }
  EXPECT_EQ(info.AvailableAudioEncoder(), audio);
  EXPECT_EQ(info.DefAudioEncoder(), "libmp3lame");
  EXPECT_EQ(info.DefChannelCount(), 2);
  EXPECT_EQ(info.DefAudioBitrate(), 128000);
  EXPECT_EQ(info.DefAudioSampleRate(), 44100);
}

TEST(VideoOutputInfo, EveryFormatOffersOnlyEncodersOfItsKind) {
  for (int ordinal = 0; ordinal < VIDEO_FORMAT_COUNT; ++ordinal) {
    TVideoOutputInfo info(static_cast<TVideoFormat>(ordinal));
    for (const auto& name : Split(info.AvailableVideoEncoder())) {
      const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
      // Fatal on purpose: the next line reads through codec, so a null must end the test here.
      ASSERT_NE(codec, nullptr) << ordinal << " " << name;
      EXPECT_EQ(codec->type, AVMEDIA_TYPE_VIDEO) << name;
    }
    for (const auto& name : Split(info.AvailableAudioEncoder())) {
      const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
      ASSERT_NE(codec, nullptr) << ordinal << " " << name;
      EXPECT_EQ(codec->type, AVMEDIA_TYPE_AUDIO) << name;
    }
    // The default is one of the offered encoders (or nothing when none is offered).
    const auto videos = Split(info.AvailableVideoEncoder());
    if (videos.empty()) {
      EXPECT_EQ(info.DefVideoEncoder(), "") << ordinal;
    } else {
      EXPECT_NE(std::find(videos.begin(), videos.end(), info.DefVideoEncoder()), videos.end()) << ordinal;
    }
    EXPECT_GT(DefFPSValue(info), 0);
  }
}

TEST(VideoOutputInfo, VBitrateGrowsWithSizeRateAndQuality) {
  TVideoOutputInfo info(vfAVI);
  // The documented anchor: 640x480 at 25 High is about 2 Mbit/s.
  EXPECT_NEAR(info.VBitrate(640, 480, 25, vqHigh), 2000000, 50000);
  const TVQuality qualities[] = {vqLow, vqMiddle, vqHigh};
  for (int q = 1; q < 3; ++q)
    EXPECT_GT(info.VBitrate(640, 480, 25, qualities[q]), info.VBitrate(640, 480, 25, qualities[q - 1]));
  for (const TVQuality quality : qualities) {
    EXPECT_GT(info.VBitrate(640, 480, 25, quality), info.VBitrate(320, 240, 25, quality));
    // Strictly greater, so even at vqLow the 30 fps result has to lie above the floor; two results
    // both raised to the floor would be equal and fail.
    EXPECT_GT(info.VBitrate(320, 240, 30, quality), info.VBitrate(320, 240, 15, quality));
    EXPECT_GT(info.VBitrate(1920, 1080, 60, quality), info.VBitrate(1280, 720, 60, quality));
  }
  // The floor: tiny or slow videos still get a workable rate.
  EXPECT_EQ(info.VBitrate(16, 16, 10, vqLow), TVideoOutputInfo::kMinVideoBitrate);
  EXPECT_EQ(info.VBitrate(0, 0, 0, vqHigh), TVideoOutputInfo::kMinVideoBitrate);
  // Never overflows.
  EXPECT_GT(info.VBitrate(16384, 16384, 240, vqHigh), 0);
}

TEST(VideoOutputInfo, VideoEncoderCodeIsTheCodecOfTheEncoder) {
  struct Case {
    const char* encoder;
    const char* codec;
  } cases[] = {{"mpeg4", "mpeg4"}, {"libxvid", "mpeg4"}, {"libx264", "h264"},
               {"msmpeg4v2", "msmpeg4v2"}, {"mjpeg", "mjpeg"}, {"foo", ""}, {"", ""}};
  for (const auto& c : cases) {
    // Only rows that expect a codec may be skipped. "foo" and "" have an empty codec, so they run
    // on every build and pin the answer for an unknown name: an empty string.
    if (*c.codec && !avcodec_find_encoder_by_name(c.encoder)) continue;  // not in this FFmpeg
    EXPECT_EQ(TVideoOutputInfo::VideoEncoderCode(c.encoder), c.codec) << c.encoder;
  }
}
