#pragma once
// The default task for an input picture, made the same way for every client: the program's
// new tasks and the command-line client's.
#include <cstdint>
#include <string>

#include "RunRecords.h"
#include "util/FileUtils.h"
#include "video/VideoTypes.h"
#include "FramvexExport.h"

namespace framvex {

// What an input picture tells a new task.
struct TInputFacts {
  TImageKind Kind = ikUnknown;
  int Width = 0;
  int Height = 0;
  int FrameCount = 0;   // GIF: frames of non-zero width and height; still picture: 1
  TColor BackColor = 0; // GIF: its background colour; still picture: 0
};

// Raises "Invalid file type:", "\n" and the name for anything but BMP, JPEG, PNG or GIF, and
// the decoder's error for a broken picture. Decodes a GIF whole (to count its frames).
FRAMVEX_API TInputFacts ReadInputFacts(const std::string& fileName);

// What a client chooses for its new tasks.
struct TTaskDefaults {
  TVideoFormat Format = vfAVI;
  TVQuality Quality = vqHigh;
  int FPS = 0;            // 0: the format's default frame rate
  int Width = 0;          // 0 with Height 0: the picture's own size
  int Height = 0;
  int CustomBitrate = 0;  // the bit rate when Quality is vqCustom
  TGPImageType ImageFormat = gitPNG;
  uint8_t ImageQuality = 90;
};

// The frame rate a format forces (its fixed MPEG-2 rates), else FPS.
FRAMVEX_API int FormatFPS(TVideoFormat format, int fps);
// The format's own settings: its encoders, audio channels, rates and its frame rate (the one
// it forces, else its default). Size and bit rate are left 0.
FRAMVEX_API TVideoOutputConfig FormatVideoDefaults(TVideoFormat format);
// The video settings Defaults give before a picture is known: the format's, with the frame
// rate and the size Defaults name (0 x 0: the picture's own). No bit rate.
FRAMVEX_API TVideoOutputConfig DefaultsVideoConfig(const TTaskDefaults& defaults);
// The bit rate of Quality for a frame of Width x Height rounded up to multiples of 4, as the
// encoder gets it; Custom has no rule (0).
FRAMVEX_API int DefaultBitrate(TVideoFormat format, int width, int height, int fps, TVQuality quality);

// A video task of Input: the format's encoders and audio settings, its frame rate, the size
// (the picture's own unless Defaults names one) and the bit rate for that size. The output
// path stays empty.
FRAMVEX_API TConvertFlagV DefaultTaskFlag(const std::string& inputFile, const TInputFacts& facts, const TTaskDefaults& defaults);
// The same, reading only the picture's size (a GIF is not decoded). Raises for a file that is
// no picture.
FRAMVEX_API TConvertFlagV DefaultTaskFlag(const std::string& inputFile, const TTaskDefaults& defaults);

}  // namespace framvex
