/*
 * Builds a video task for an input picture from the client's choices. Both DefaultTaskFlag
 * overloads end in the one that takes facts: it starts from the format's settings, lays the
 * client's frame rate and size over them and derives the bit rate last. The overload without facts
 * gathers just the kind and size, while ReadInputFacts loads a GIF whole for its background colour
 * and frame count.
 */
#include "framvex/TaskDefaults.h"

#include <algorithm>
#include <climits>

#include "framvex/gif/GifImage.h"
#include "framvex/graphics/ImageIO.h"
#include "framvex/util/Errors.h"
#include "framvex/util/FileUtils.h"
#include "framvex/util/InputFile.h"
#include "framvex/util/Rounding.h"
#include "framvex/video/VideoOutputInfo.h"
#include "graphics/ImageLimits.h"

namespace framvex {

namespace {

TImageKind CheckedKind(const std::string& fileName) {
  // A pipe or a device says what it is; a folder is no picture, as ever.
  if (const std::string refusal = NotARegularFileText(fileName); !refusal.empty() && !DirectoryExists(fileName))
    RaiseError(refusal);
  const int kind = ImageType(fileName);
  if (kind != ikBMP && kind != ikJPEG && kind != ikPNG && kind != ikGIF) RaiseError("Invalid file type:\n" + fileName);
  return static_cast<TImageKind>(kind);
}

}  // namespace

TInputFacts ReadInputFacts(const std::string& fileName) {
  TInputFacts facts;
  facts.Kind = CheckedKind(fileName);
  if (facts.Kind == ikGIF) {
    TGIFImage gif;
    gif.LoadFromFile(fileName);
    facts.Width = gif.Width();
    facts.Height = gif.Height();
    facts.BackColor = gif.GetBackgroundColorEx();
    for (int i = 0; i < gif.Count(); ++i) {
      if (!gif.GetImage(i).Bounds().Empty()) ++facts.FrameCount;
    }
    return facts;
  }
  GPImageSize(fileName, facts.Width, facts.Height);
  facts.FrameCount = 1;
  return facts;
}

// Applied to the format's default and again to the client's choice, so a fixed rate wins over
// both: 60 asked of vfMPEG2TS gives 30.
int FormatFPS(TVideoFormat format, int fps) {
  if (format == vfMPEG2TS) return 30;
  if (format == vfMPEG2PS) return 25;
  return fps;
}

int DefaultBitrate(TVideoFormat format, int width, int height, int fps, TVQuality quality) {
  if (quality == vqCustom) return 0;
  // Rounding up can pass the int range, so the result is capped before the cast: 2147483646 would
  // become 2147483648 and is held at 2147483647. An ordinary 1918 becomes 1920.
  const auto side = [](int value) { return static_cast<int>(std::min<int64_t>(RoundUp4(value), INT_MAX)); };
  return TVideoOutputInfo(format).VBitrate(side(width), side(height), fps, quality);
}

TVideoOutputConfig FormatVideoDefaults(TVideoFormat format) {
  const TVideoOutputInfo info(format);
  TVideoOutputConfig video;
  video.VideoFormat = format;
  video.VideoCodec = info.DefVideoEncoder();
  video.AudioCodec = info.DefAudioEncoder();
  video.AudioChannels = info.DefChannelCount();
  video.AudioBitrate = info.DefAudioBitrate();
  video.AudioSampleRate = info.DefAudioSampleRate();
  video.FPS = FormatFPS(format, DefFPSValue(info));
  return video;
}

TVideoOutputConfig DefaultsVideoConfig(const TTaskDefaults& defaults) {
  TVideoOutputConfig video = FormatVideoDefaults(defaults.Format);
  if (defaults.FPS > 0) video.FPS = FormatFPS(defaults.Format, defaults.FPS);
  // Both sides must be given: 640 x 0 counts as no size, and neither side is worked out from the
  // other.
  if (defaults.Width > 0 && defaults.Height > 0) {
    video.Width = defaults.Width;
    video.Height = defaults.Height;
  }
  return video;
}

TConvertFlagV DefaultTaskFlag(const std::string& inputFile, const TInputFacts& facts, const TTaskDefaults& defaults) {
  TConvertFlagV task;
  task.InputFile = inputFile;
  task.AutoBackColor = true;
  task.BackColor = facts.BackColor;
  task.ImageFormat = defaults.ImageFormat;
  task.ImageQuality = defaults.ImageQuality;
  task.LoopAudio = true;
  TVideoOutputConfig& video = task.VideoConfig;
  // Replaces the whole record, so it must come before the size and bit rate are written below.
  video = DefaultsVideoConfig(defaults);
  // The exact opposite of the size test in DefaultsVideoConfig; change both together, or the flag
  // and the size will disagree.
  task.KeepOriginalSize = defaults.Width <= 0 || defaults.Height <= 0;
  video.Width = task.KeepOriginalSize ? facts.Width : defaults.Width;
  video.Height = task.KeepOriginalSize ? facts.Height : defaults.Height;
  // Needs the final size and the frame rate the format has already forced. A custom bit rate is
  // taken directly, because DefaultBitrate answers 0 for vqCustom.
  video.VideoBitrate = defaults.Quality == vqCustom
                           ? defaults.CustomBitrate
                           : DefaultBitrate(defaults.Format, video.Width, video.Height, video.FPS, defaults.Quality);
  return task;
}

TConvertFlagV DefaultTaskFlag(const std::string& inputFile, const TTaskDefaults& defaults) {
  // BackColor and FrameCount keep their 0 on this path, so a GIF's task made here does not carry
  // the GIF's own background colour.
  TInputFacts facts;
  facts.Kind = CheckedKind(inputFile);
  if (facts.Kind == ikGIF) {
    if (!GifScreenSize(inputFile, facts.Width, facts.Height)) RaiseError("Cannot read \"" + inputFile + "\"");
  } else {
    GPImageSize(inputFile, facts.Width, facts.Height);
  }
  // Only the header has been read: a damaged one is refused for what it claims, as loading it
  // would be, before any limit of the video speaks of a size no picture has.
  if (facts.Width > 0 && facts.Height > 0 && !ImageSizeFits(facts.Width, facts.Height))
    RaiseError(TooLargeText("\"" + inputFile + "\"", facts.Width, facts.Height, facts.Kind == ikGIF ? "screen" : "picture"));
  return DefaultTaskFlag(inputFile, facts, defaults);
}

}  // namespace framvex
