/*
 * Fills in a task from its picture and the defaults, and keeps its derived values (size, frame
 * rate, bit rate) in step with its settings. Changing a format or size mode only records the
 * choice; recalculation afterwards brings the dependent values into line, always starting from the
 * stored source size. The formats on offer are decided in one place, and the list of formats is
 * filtered through it.
 */
#include "GSTask.h"

#include "OutputTitle.h"
#include "StrUtils.h"
#include "graphics/ImageIO.h"
#include "util/FileUtils.h"
#include "util/Rounding.h"
#include "video/VideoOutputInfo.h"

namespace tolbex {

namespace {

// Sets the working values as well as the source ones, so reading a picture again puts the task's
// size and background back to the picture's own. A scaled task needs RecalcTask afterwards.
void ApplyFacts(TGSTask& task, const framvex::TInputFacts& facts) {
  task.SourceKind = facts.Kind;
  task.BackColor = task.SourceBackColor = facts.BackColor;
  task.Width = task.SourceWidth = facts.Width;
  task.Height = task.SourceHeight = facts.Height;
  task.FrameCount = facts.FrameCount;
}

}  // namespace

void ReadSourceInfo(TGSTask& task) { ApplyFacts(task, framvex::ReadInputFacts(task.InputFile)); }

TGSTask MakeDefaultTask(const std::string& fileName, const framvex::TTaskDefaults& defaults) {
  // Read once and used for both the engine's defaults and the task's own fields, so the two
  // describe the same state of the file.
  const framvex::TInputFacts facts = framvex::ReadInputFacts(fileName);
  const framvex::TConvertFlagV flag = framvex::DefaultTaskFlag(fileName, facts, defaults);
  TGSTask task;
  task.InputFile = fileName;
  task.OutputTitle = framvex::DefaultOutputTitle(fileName);
  ApplyFacts(task, facts);
  task.SizeMode = smOriginal;
  task.AutoBackColor = flag.AutoBackColor;
  task.ImageFormat = flag.ImageFormat;
  task.ImageQuality = flag.ImageQuality;
  task.LoopAudio = flag.LoopAudio;
  task.VideoFormat = flag.VideoConfig.VideoFormat;
  task.VideoQuality = defaults.Quality;
  task.FPS = flag.VideoConfig.FPS;
  task.VideoBitrate = flag.VideoConfig.VideoBitrate;
  task.VideoCodec = flag.VideoConfig.VideoCodec;
  task.AudioCodec = flag.VideoConfig.AudioCodec;
  task.AudioChannels = flag.VideoConfig.AudioChannels;
  task.AudioBitrate = flag.VideoConfig.AudioBitrate;
  task.AudioSampleRate = flag.VideoConfig.AudioSampleRate;
  task.Checked = true;
  // A still picture would otherwise make a video of one frame; it shows for a while instead,
  // a duration the user sees and changes in its settings.
  if (facts.Kind != framvex::ikGIF) {
    task.LoopMode = lmDuration;
    task.LoopDuration = kStillDuration;
  }
  return task;
}

// The bit rate is not touched, and a frame rate that is kept may not suit the new format. Follow
// this with RecalcTask, as TGSProj::ApplyDefaults does.
void SetTaskVideoFormat(TGSTask& task, framvex::TVideoFormat format, framvex::TVQuality quality, bool takeFormatFPS) {
  const framvex::TVideoOutputConfig video = framvex::FormatVideoDefaults(format);
  task.VideoFormat = format;
  task.VideoQuality = quality;
  task.VideoCodec = video.VideoCodec;
  if (takeFormatFPS) task.FPS = video.FPS;
  task.AudioCodec = video.AudioCodec;
  task.AudioChannels = video.AudioChannels;
  task.AudioBitrate = video.AudioBitrate;
  task.AudioSampleRate = video.AudioSampleRate;
}

// Without keepCustom, smCustom falls to the default factor of 1 and gives the source size.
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
  // Halves go to the even neighbour: a 101 x 51 source at smHalf gives 50.5 and 25.5, which become
  // 50 and 26. Scaling starts from the source size, so repeated calls do not build on each other.
  return {static_cast<int>(framvex::RoundHalfEven(task.SourceWidth * factor)),
          static_cast<int>(framvex::RoundHalfEven(task.SourceHeight * factor))};
}

void RecalcTaskSize(TGSTask& task, bool keepCustom) {
  const auto [width, height] = ScaledSize(task, task.SizeMode, keepCustom);
  task.Width = width;
  task.Height = height;
}

// The order matters: the default bit rate is computed from the final size and from the frame rate
// as adjusted for the format, so both are settled first.
void RecalcTask(TGSTask& task) {
  RecalcTaskSize(task, true);
  task.FPS = framvex::FormatFPS(task.VideoFormat, task.FPS);
  if (task.VideoQuality == framvex::vqCustom) return;  // the bit rate is the user's
  task.VideoBitrate = framvex::DefaultBitrate(task.VideoFormat, task.Width, task.Height, task.FPS, task.VideoQuality);
}

std::string FormatExt(const TGSTask& task) {
  // The format is used as an index, so a value past the end of the table gives an empty extension
  // instead of a read outside it.
  if (task.VideoFormat >= framvex::ALL_VFS.size()) return std::string();
  return framvex::ALL_VFS[task.VideoFormat].Ext;
}

// Recognises more than this edition offers: ".mp4" gives vfMP4, which IsFormatAllowed refuses, so
// a caller has to check that separately. An extension not in the table gives vfNone.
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

// Allowing another format here also adds it to ProductFormats, if it is among the candidates
// there, and lets ApplyDefaults use it. TGSConfig::DefaultVideoFormat names AVI on its own and
// would not follow.
bool IsFormatAllowed(framvex::TVideoFormat format) { return format == framvex::vfAVI; }

const std::vector<framvex::TVideoFormat>& ProductFormats() {
  static const std::vector<framvex::TVideoFormat> formats = [] {
    std::vector<framvex::TVideoFormat> list;
    // The order counts, because ApplyDefaults falls back on the first entry. At least one
    // candidate must be allowed, or its front() would read an empty list.
    for (const auto format : {framvex::vfAVI, framvex::vfPSP, framvex::vfMP4, framvex::vfWMV, framvex::vfMKV,
                              framvex::vfFLV, framvex::vfMOV, framvex::vfMPEG2PS, framvex::vfMPEG2TS}) {
      if (IsFormatAllowed(format)) list.push_back(format);
    }
    return list;
  }();
  return formats;
}

}  // namespace tolbex
