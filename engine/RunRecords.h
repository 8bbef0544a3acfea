#pragma once
// The records a program hands the engine for a run, and the messages a run posts back.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "graphics/Graphics.h"
#include "graphics/ImageIO.h"
#include "util/Log.h"
#include "MessageTarget.h"
#include "video/VideoTypes.h"

namespace framvex {

enum TConvertMode : uint8_t { cmVideo = 0, cmImageSerial = 1 };

enum TOverwriteFlag : uint8_t { owOverwrite = 0, owOverwriteAll = 1, owNo = 2, owCancel = 3 };

// Asked on the main thread about an existing output: FileName is the file, for a picture
// series the first of its pictures that exist, and ExistingCount how many of them exist (1 for
// a video). A question that only wants the name may leave the count out.
class TOverwritePromptProc {
public:
  using TProc = std::function<TOverwriteFlag(const std::string& fileName, int existingCount)>;

  TOverwritePromptProc() = default;
  TOverwritePromptProc(std::nullptr_t) {}
  template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, TOverwritePromptProc> &&
             std::is_invocable_r_v<TOverwriteFlag, F&, const std::string&, int>)
  TOverwritePromptProc(F proc) : FProc(std::move(proc)) {}
  template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, TOverwritePromptProc> &&
             !std::is_invocable_r_v<TOverwriteFlag, F&, const std::string&, int> &&
             std::is_invocable_r_v<TOverwriteFlag, F&, const std::string&>)
  TOverwritePromptProc(F proc)
      : FProc([proc = std::move(proc)](const std::string& fileName, int) mutable { return proc(fileName); }) {}

  explicit operator bool() const { return static_cast<bool>(FProc); }
  TOverwriteFlag operator()(const std::string& fileName, int existingCount = 1) const {
    return FProc(fileName, existingCount);
  }

private:
  TProc FProc;
};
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
  // A task that fails posts its failure and the run goes on with the next one; the cancel
  // request and the answer "Cancel" still end it. Off: the first failure ends the run.
  bool GoOnAfterFailure = false;
};

}  // namespace framvex
