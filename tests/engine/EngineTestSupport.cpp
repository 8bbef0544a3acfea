/*
 * Runs conversions for the engine's tests and builds the pictures a converted video is compared
 * with. A test takes its task from VideoTask, may alter it, and can hand the same task to
 * ReferenceFrames. Frame rate, speed and background colour then agree on both sides, while the
 * reference is loaded, timed, composed and scaled without any encoding.
 */
#include "EngineTestSupport.h"

#include "framvex/gif/GifImage.h"
#include "framvex/GifCompositor.h"
#include "framvex/graphics/Graphics.h"
#include "framvex/util/Errors.h"
#include "framvex/util/Rounding.h"
#include "framvex/video/VideoOutputInfo.h"
#include "Gif2Video.h"
#include "GifTimeline.h"

using namespace framvex;

namespace enginetest {

std::string ConvertVideo(const TConvertFlagV& task, const TConfigFlagV& config) {
  try {
    TGif2Video conv(task, config);
    conv.ConvertToVideo();
    return conv.ErrorText();
  } catch (const EFramvexError& e) {
    // Only EFramvexError becomes text; an exception of another type passes through to the calling
    // test.
    return e.what();
  }
}

TConvertFlagV VideoTask(const std::string& input, const std::string& output) {
  const TVideoOutputInfo info(vfAVI);
  TConvertFlagV t;
  t.InputFile = input;
  t.OutputPath = output;
  t.KeepOriginalSize = true;
  t.VideoConfig.VideoFormat = vfAVI;
  t.VideoConfig.FPS = 25;
  t.VideoConfig.VideoCodec = info.DefVideoEncoder();
  t.VideoConfig.VideoBitrate = 4000000;
  t.VideoConfig.AudioCodec = info.DefAudioEncoder();
  t.VideoConfig.AudioBitrate = info.DefAudioBitrate();
  t.VideoConfig.AudioSampleRate = info.DefAudioSampleRate();
  t.VideoConfig.AudioChannels = info.DefChannelCount();
  return t;
}

std::vector<std::pair<uint64_t, int64_t>> TRecordingTarget::Of(uint32_t msg) const {
  std::vector<std::pair<uint64_t, int64_t>> result;
  // Messages() returns a copy made under the lock, so this loop holds no lock, and the pairs keep
  // the order of posting.
  for (const TMessage& m : Messages())
    if (m.Msg == msg) result.emplace_back(m.WParam, m.LParam);
  return result;
}

std::vector<std::vector<uint8_t>> ReferenceFrames(const std::string& gifFile, const TConvertFlagV& task, int outWidth,
                                                  int outHeight, int64_t count) {
  TGIFImage gif;
  gif.LoadFromFile(gifFile);
  TGifCompositor comp(gif, task.AutoBackColor ? gif.GetBackgroundColorEx() : task.BackColor);
  const TGifTimeline timeline = TGifTimeline::FromGif(gif, task.VideoConfig.FPS, task.Speed);
  std::vector<std::vector<uint8_t>> frames;
  // Output frames count from 1. One compositor serves the whole loop, and neighbouring frames may
  // ask for the same sub-image.
  for (int64_t n = 1; n <= count; ++n) {
    comp.ComposeTo(timeline.FindSubImageIndex(n));
    TBitmap out(outWidth, outHeight, TPixelFormat::pf24bit);
    TGPGraphics(out).DrawImage(comp.Picture(), 0, 0, outWidth, outHeight);
    std::vector<uint8_t> rgb(static_cast<size_t>(outWidth) * outHeight * 3);
    for (int y = 0; y < outHeight; ++y) {
      const uint8_t* s = out.ScanLine(y);
      for (int x = 0; x < outWidth; ++x) {
        // Rows are packed without padding: at width 104, pixel x=1, y=2 starts at byte (2*104+1)*3
        // = 627.
        uint8_t* d = &rgb[(static_cast<size_t>(y) * outWidth + x) * 3];
        // A 24-bit bitmap row holds blue, green, red, so the bytes are reversed to give RGB.
        d[0] = s[x * 3 + 2];
        d[1] = s[x * 3 + 1];
        d[2] = s[x * 3 + 0];
      }
    }
    frames.push_back(std::move(rgb));
  }
  return frames;
}

}  // namespace enginetest
