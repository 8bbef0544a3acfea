#pragma once
// One input picture with its own output settings, and the rules that keep it consistent.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TaskDefaults.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageIO.h"
#include "util/FileUtils.h"
#include "video/VideoTypes.h"

namespace tolbex {

// The task's output size choice.
enum TSizeMode : uint8_t { smQuarter = 0, smHalf = 1, smOriginal = 2, smDouble = 3, smTriple = 4, smCustom = 5 };
// The task's loop choice.
enum TLoopMode : uint8_t { lmNone = 0, lmDuration = 1, lmTimes = 2 };

// No format: what VideoFormatFromExt gives for an extension it does not know.
inline constexpr framvex::TVideoFormat vfNone = static_cast<framvex::TVideoFormat>(38);

// Every field zero when created; AddFile gives a new task its values.
struct TGSTask {
  std::string InputFile;
  std::string OutputTitle;  // output name without folder and extension
  // The extension as the user spelt it on the command line ("Keep.AVI"); empty, or one that
  // is not the format's own in any letter case: the format's own.
  std::string OutputExt;
  int FrameCount = 0;       // GIF: frames of non-zero width and height; still picture: 1
  TSizeMode SizeMode = smQuarter;
  int Width = 0;
  int Height = 0;
  int FPS = 0;
  framvex::TColor BackColor = 0;
  bool AutoBackColor = false;
  framvex::TGPImageType ImageFormat = framvex::gitBMP;  // image series
  uint8_t ImageQuality = 0;
  int SourceWidth = 0;
  int SourceHeight = 0;
  framvex::TColor SourceBackColor = 0;
  framvex::TImageKind SourceKind = framvex::ikUnknown;
  std::string AudioFile;
  bool LoopAudio = false;
  double Speed = 0;  // 0 and 1 both play at the original speed
  TLoopMode LoopMode = lmNone;
  int64_t LoopDuration = 0;  // Unit_Nano units
  int LoopTimes = 0;
  framvex::TVideoFormat VideoFormat = framvex::vf3GP;
  int VideoBitrate = 0;
  std::string VideoCodec;
  framvex::TVQuality VideoQuality = framvex::vqLow;
  std::string AudioCodec;
  int AudioChannels = 0;
  int AudioBitrate = 0;
  int AudioSampleRate = 0;
  bool Selected = false;
  bool Focused = false;
  bool Checked = false;
};

// Kind, size, frame count and background of the input. Raises "Invalid file type:" "\n" name
// for anything but BMP, JPEG, PNG or GIF, and the decoder's error for a broken picture.
void ReadSourceInfo(TGSTask& task);
// How long a still picture's video lasts unless its settings say otherwise.
inline constexpr int64_t kStillDuration = 5 * framvex::Unit_Nano;

// A checked task of FileName at its original size with the engine's default task for it
// (DefaultTaskFlag: encoders, frame rate, bit rate); a still picture's lasts kStillDuration.
// Raises as ReadSourceInfo does.
TGSTask MakeDefaultTask(const std::string& fileName, const framvex::TTaskDefaults& defaults);
// Encoders, audio facts and (when asked) the frame rate from the format's defaults; the video
// bit rate stays.
void SetTaskVideoFormat(TGSTask& task, framvex::TVideoFormat format, framvex::TVQuality quality, bool takeFormatFPS);
// Width and height for a size choice, halves rounded to even. Custom with KeepCustom keeps
// the task's own size.
std::pair<int, int> ScaledSize(const TGSTask& task, int mode, bool keepCustom);
void RecalcTaskSize(TGSTask& task, bool keepCustom);
// Size, format frame-rate rules and, unless the quality is Custom, the bit rate.
void RecalcTask(TGSTask& task);
std::string FormatExt(const TGSTask& task);  // with the dot

framvex::TVideoFormat VideoFormatFromExt(const std::string& ext);
bool IsFormatAllowed(framvex::TVideoFormat format);
// The formats the lists offer, in their order, those IsFormatAllowed admits.
const std::vector<framvex::TVideoFormat>& ProductFormats();

}  // namespace tolbex
