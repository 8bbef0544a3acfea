#pragma once
// The records a program hands the engine for a run, and the messages a run posts back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/Graphics.h"
#include "graphics/ImageIO.h"
#include "util/Log.h"
#include "util/MessageTarget.h"
#include "video/VideoTypes.h"

namespace framvex {

enum TConvertMode : uint8_t { cmVideo = 0, cmImageSerial = 1 };

enum TOverwriteFlag : uint8_t { owOverwrite = 0, owOverwriteAll = 1, owNo = 2, owCancel = 3 };

// Asked on the main thread with the existing output file's name.
using TOverwritePromptProc = std::function<TOverwriteFlag(const std::string& fileName)>;
// Paints over a finished output frame or image, on the thread that renders the frames.
using TCustomDrawGIFProc = std::function<void(TGPGraphics& graphic, int w, int h, int frame, int count)>;

// Message numbers the program passes.
constexpr uint32_t WM_GIF_DONE = 0x17EC;
constexpr uint32_t WM_GIF_ERROR = 0x17ED;
constexpr uint32_t WM_GIF_PROGRESS = 0x17EE;
constexpr uint32_t WM_GIF_FINISH = 0x17EF;

// One task.
struct TConvertFlagV {
  std::string InputFile;
  // Video: the output file. Image series: the output folder, ending in "/".
  std::string OutputPath;
  bool AutoBackColor = true;
  TColor BackColor = 0;
  TGPImageType ImageFormat = gitPNG;
  uint8_t ImageQuality = 90;
  bool KeepOriginalSize = true;
  std::string ImagePrefix;
  std::string AudioFile;
  bool LoopAudio = true;
  TVideoOutputConfig VideoConfig;
  double Speed = 0;           // 0 = the GIF's own speed
  int64_t LoopDuration = 0;   // Unit_Nano units; 0 = not set
  int32_t LoopTimes = 0;      // extra replays; 0 = not set
};

// The whole run.
struct TConfigFlagV {
  IMessageTarget* Handle = nullptr;  // null: no progress or task-done messages
  uint32_t ProgressMsg = WM_GIF_PROGRESS;
  uint32_t DoneMsg = WM_GIF_DONE;
  uint32_t ErrorMsg = WM_GIF_ERROR;
  uint32_t FinishMsg = WM_GIF_FINISH;
  std::string TempDir;  // ends in "/"
  TCustomDrawGIFProc CustomDraw;
  TConvertMode Mode = cmVideo;
  std::string AVLibDir;
  TOverwritePromptProc OverwritePrompt;
  std::shared_ptr<TLog> Log;  // or none; the run keeps it alive until its last line
  uint64_t RunId = 0;  // copied into every message of the run
};

}  // namespace framvex
