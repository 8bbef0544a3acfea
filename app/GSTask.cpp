#include "GSTask.h"

#include "StrUtils.h"
#include "gif/GifImage.h"
#include "graphics/ImageIO.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/Rounding.h"
#include "video/VideoOutputInfo.h"

namespace tolbex {

void ReadSourceInfo(TGSTask& task) {
  const int kind = framvex::ImageType(task.InputFile);
  if (kind != framvex::ikBMP && kind != framvex::ikJPEG && kind != framvex::ikPNG && kind != framvex::ikGIF)
    framvex::RaiseError("Invalid file type:\r\n" + task.InputFile);
  task.SourceKind = static_cast<uint8_t>(kind);
  if (kind == framvex::ikGIF) {
    framvex::TGIFImage gif;
    gif.LoadFromFile(task.InputFile);
    task.BackColor = gif.GetBackgroundColorEx();
    task.Width = task.SourceWidth = gif.Width();
    task.Height = task.SourceHeight = gif.Height();
    task.SourceBackColor = task.BackColor;
    int frames = 0;
    for (int i = 0; i < gif.Count(); ++i) {
      if (!gif.GetImage(i).Bounds().Empty()) ++frames;
    }
    task.FrameCount = frames;
    return;
  }
  int width = 0, height = 0;
  framvex::GPImageSize(task.InputFile, width, height);
  task.BackColor = 0;
  task.Width = task.SourceWidth = width;
  task.Height = task.SourceHeight = height;
  task.SourceBackColor = 0;
  task.FrameCount = 1;
}

void SetTaskVideoFormat(TGSTask& task, framvex::TVideoFormat format, framvex::TVQuality quality, bool takeFormatFPS) {
  task.VideoFormat = format;
  task.VideoQuality = quality;
  const framvex::TVideoOutputInfo info(format);
  task.VideoCodec = info.DefVideoEncoder();
  if (takeFormatFPS) task.FPS = StrToIntDef(info.DefFPS(), 25);
  task.AudioCodec = info.DefAudioEncoder();
  task.AudioChannels = info.DefChannelCount();
  task.AudioBitrate = info.DefAudioBitrate();
  task.AudioSampleRate = info.DefAudioSampleRate();
}

std::pair<int, int> ScaledSize(const TGSTask& task, int mode, bool keepCustom) {
  if (mode == smCustom && keepCustom) return {task.Width, task.Height};
  double factor = 1;
  switch (mode) {
    case smQuarter: factor = 0.25; break;
    case smHalf: factor = 0.5; break;
    case smDouble: factor = 2; break;
    case smTriple: factor = 3; break;
    default: factor = 1; break;
  }
  return {static_cast<int>(framvex::RoundHalfEven(task.SourceWidth * factor)),
          static_cast<int>(framvex::RoundHalfEven(task.SourceHeight * factor))};
}

void RecalcTaskSize(TGSTask& task, bool keepCustom) {
  const auto [width, height] = ScaledSize(task, task.SizeMode, keepCustom);
  task.Width = width;
  task.Height = height;
}

void RecalcTask(TGSTask& task) {
  RecalcTaskSize(task, true);
  if (task.VideoFormat == framvex::vfMPEG2TS) task.FPS = 30;
  if (task.VideoFormat == framvex::vfMPEG2PS) task.FPS = 25;
  if (task.VideoQuality == framvex::vqCustom) return;  // the bit rate is the user's
  const framvex::TVideoOutputInfo info(task.VideoFormat);
  task.VideoBitrate =
      info.VBitrate(framvex::RoundUp4(task.Width), framvex::RoundUp4(task.Height), task.FPS, task.VideoQuality);
}

std::string FormatExt(const TGSTask& task) {
  if (task.VideoFormat >= framvex::ALL_VFS.size()) return std::string();
  return framvex::ALL_VFS[task.VideoFormat].Ext;
}

framvex::TVideoFormat VideoFormatFromExt(const std::string& ext) {
  struct TEntry {
    const char* Ext;
    framvex::TVideoFormat Format;
  };
  static constexpr TEntry kFormats[] = {
      {".avi", framvex::vfAVI}, {".mp4", framvex::vfMP4}, {".wmv", framvex::vfWMV},       {".mkv", framvex::vfMKV},
      {".flv", framvex::vfFLV}, {".mov", framvex::vfMOV}, {".mpg", framvex::vfMPEG2TS},
  };
  for (const auto& entry : kFormats) {
    if (SameText(ext, entry.Ext)) return entry.Format;
  }
  return vfNone;
}

bool IsFormatAllowed(framvex::TVideoFormat format) { return format == framvex::vfAVI; }

const std::vector<framvex::TVideoFormat>& ProductFormats() {
  static const std::vector<framvex::TVideoFormat> formats = [] {
    std::vector<framvex::TVideoFormat> list;
    for (const auto format : {framvex::vfAVI, framvex::vfPSP, framvex::vfMP4, framvex::vfWMV, framvex::vfMKV,
                              framvex::vfFLV, framvex::vfMOV, framvex::vfMPEG2PS, framvex::vfMPEG2TS}) {
      if (IsFormatAllowed(format)) list.push_back(format);
    }
    return list;
  }();
  return formats;
}

}  // namespace tolbex
