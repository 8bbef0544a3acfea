#include "BaseImage2Video.h"

#include <cstring>
#include <filesystem>

#include "framvex/ConvertThread.h"
#include "framvex/RunMessages.h"
#include "framvex/StaleParts.h"
#include "framvex/util/Errors.h"
#include "framvex/util/FileReplace.h"
#include "framvex/util/FileUtils.h"
#include "framvex/util/InputFile.h"
#include "framvex/util/Rounding.h"
#include "util/SystemErrorText.h"
#include "video/AudioVideoMerge.h"
#include "video/FFEncoder.h"

namespace framvex {

TBaseImage2Video::TBaseImage2Video(const TConvertFlagV& flag, const TConfigFlagV& config)
    : TaskFlag(flag), RunConfig(config) {
  StepCount = TaskFlag.AudioFile.empty() ? 1 : 2;
  if (RunConfig.TempDir.empty()) RunConfig.TempDir = AddDirChar(std::filesystem::temp_directory_path().string());
}

TBaseImage2Video::~TBaseImage2Video() {
  Encoder.reset();
  Adapter.reset();
  FThreadRoute.reset();
  if (FLogRoute != 0) FF_Logger().RemoveRoute(FLogRoute);
  FrameBitmap.reset();
  for (const std::string& file : TempFiles) DeleteFileIfExists(file);
  LogOut("End TBaseImage2Video.Destroy");
}

std::string TBaseImage2Video::ErrorText() const {
  std::lock_guard guard(FErrorLock);
  return FErrorText;
}

void TBaseImage2Video::SetErrorText(const std::string& text) {
  // The encoder and the merge name the hidden file they write; the user knows the output.
  std::string shown = text;
  if (FPartFile && !FPartFile->Name().empty()) {
    const std::string& part = FPartFile->Name();
    for (size_t at = 0; (at = shown.find(part, at)) != std::string::npos; at += TaskFlag.OutputPath.size())
      shown.replace(at, part.size(), TaskFlag.OutputPath);
  }
  std::lock_guard guard(FErrorLock);
  FErrorText = shown;
}

void TBaseImage2Video::SetWarningText(const std::string& text) {
  // A GIF cut short may also have a bit rate out of reach: the user hears both.
  FWarningText = FWarningText.empty() ? text : FWarningText + "; " + text;
  LogOut(text);
}

void TBaseImage2Video::LogOut(const std::string& text) const {
  if (RunConfig.Log) RunConfig.Log->LogTimeMsg("Video : " + text);
}

bool TBaseImage2Video::Cancelled() const { return Thread != nullptr && Thread->Terminated(); }

void TBaseImage2Video::SetOutputSize(int width, int height) {
  // The sizes were checked against the encoder's limits: they fit an int.
  FOutWidth = static_cast<int>(RoundUp4(width));
  FOutHeight = static_cast<int>(RoundUp4(height));
}

void TBaseImage2Video::PostProgressMessage(int percent) {
  if (Cancelled()) throw ECancelled();
  if (RunConfig.Handle == nullptr) return;
  const int total = TotalProgress(percent, StepIndex, StepCount);
  if (total == FLastPercent) return;  // the bar only moves on a new value
  FLastPercent = total;
  // Without a worker: one task, index 0.
  const int index = Thread != nullptr ? Thread->CurrentIndex() : 0;
  const int count = Thread != nullptr ? Thread->TaskCount() : 1;
  CheckPostMessage(RunConfig.Handle, ProgressMessage(RunConfig, index, count, total));
}

void TBaseImage2Video::PostSuccessMessage() {
  if (RunConfig.Handle == nullptr) return;
  const int index = Thread != nullptr ? Thread->CurrentIndex() : 0;
  const int count = Thread != nullptr ? Thread->TaskCount() : 1;
  CheckPostMessage(RunConfig.Handle, TaskDoneMessage(RunConfig, index, count, FWarningText));
}

bool TBaseImage2Video::InitFFVCL() {
  LogOut("TBaseImage2Video.InitFFVCL");
  Encoder = std::make_unique<TFFEncoder>();
  Adapter = std::make_unique<TFrameInputAdapter>();
  Encoder->OnProgress = [this](const TProgressInfo& info) { FFVCLProgress(info.FrameNumber); };
  Encoder->OnTerminate = [this] { LogOut("FFVCLTerminate"); };
  Adapter->OnReadHeader = [this] { LogOut("FIAReadHeader"); };
  Adapter->OnReadClose = [this] { LogOut("FIAReadClose"); };
  Adapter->OnRewind = [this] {
    LogOut("FIARewind");
    // A cancel between two encodings ends the conversion as one during a frame does: the
    // finished first encoding is not the video the user is left with.
    if (Cancelled()) {
      SetErrorText(ECancelled().what());
      FStoppedByCancel = true;
      return false;
    }
    return RewindFrames();
  };
  Adapter->OnReadFrameYUV = [this](const TYUVPlanes& buffer, const TInputFrameInfo& info) {
    const int64_t n = info.FrameNumber;
    if (n < 5) LogOut("FIAReadFrameDC Frame: " + std::to_string(n));
    int result = DrawFrameYUV(buffer, n);
    if (n < 5) LogOut("FIAReadFrameDC Drawed: " + std::to_string(n));
    if (Cancelled()) {
      result = -1;
      SetErrorText(ECancelled().what());
      FStoppedByCancel = true;
    }
    return result;
  };
  FFLoggerNeeded();
  // Each conversion hears only its own codec, muxer and thread, however many run at once.
  FLogRoute = FF_Logger().AddRoute([this](int threadId, int level, const std::string& message) { FFLoggerLog(threadId, level, message); });
  FThreadRoute = std::make_unique<TFFLogThreadRoute>(FLogRoute);
  Encoder->SetLogRoute(FLogRoute);
  if (!LoadAVLib(RunConfig.AVLibDir)) return false;
  LogOut("TBaseImage2Video.InitFFVCL...end");
  return true;
}

bool TBaseImage2Video::SetInputOutput(const std::string& target) {
  const TVideoOutputConfig& vc = TaskFlag.VideoConfig;
  const TFrameInput frames{Adapter->Id(), vc.FPS, 1, FOutWidth, FOutHeight, VideoFrameCount()};
  Encoder->ClearTasks();
  TInputOptions input = Encoder->InitInputOptions();
  input.FileFormat = "frameinput";
  LogOut("FFVCL.AddTask");
  const int task = Encoder->AddTask(frames, input);
  if (task < 0) {
    const std::string text = "FFVCL.AddTask Error:" + Encoder->LastErrorMessage();
    SetErrorText(text);
    LogOut(text);
    return false;
  }
  TOutputOptions output = Encoder->InitOutputOptions();
  output.FileFormat = ALL_VFS[vc.VideoFormat % VIDEO_FORMAT_COUNT].Muxer;
  output.FrameSize = std::to_string(FOutWidth) + "x" + std::to_string(FOutHeight);
  output.VideoBitrate = vc.VideoBitrate;
  if (vc.VideoFormat == vfMKV) output.VideoPreset = "libx264-default";
  // The user's encoder decides the codec; PSP keeps the kit's default.
  if (vc.VideoFormat != vfPSP) output.VideoCodec = vc.VideoCodec;
  if (output.VideoCodec == "libx264") output.VideoPreset = "libx264-default";
  LogOut("GIF Convert VideoBitrate: " + std::to_string(vc.VideoBitrate));
  LogOut("GIF Convert FFVCL.SetOutputFile");
  if (Encoder->SetOutputFile(task, target, output)) return true;
  Encoder->RemoveTask(task);
  const std::string text = "SetOutputFile Error: " + Encoder->LastErrorMessage();
  SetErrorText(text);
  LogOut(text);
  return false;
}

std::string TBaseImage2Video::PrepareWorkFiles() {
  const std::string& outputPath = TaskFlag.OutputPath;
  // Refused before any minute is spent encoding: a folder, a device or a read-only file at the
  // output, and an output that another conversion is writing. A link is written through: the
  // video is built beside its target (beside the link when it names the null device).
  const TWriteTarget target = WriteTarget(outputPath);
  // A music file that is a pipe would be waited on only after the whole video is encoded.
  if (!TaskFlag.AudioFile.empty()) {
    if (const std::string reason = NotAFileReason(TaskFlag.AudioFile); !reason.empty())
      RaiseError("The music file \"" + TaskFlag.AudioFile + "\" cannot be opened: " + reason);
  }
  FOutputLock = LockOutputFile(target.WorkName, outputPath);
  // The video is built under a hidden name beside the output and moved into place only when
  // everything succeeded: a failed or cancelled run neither leaves a broken file nor
  // destroys the one that was there.
  // It is locked while written; part files of killed runs (unlocked) are swept away first.
  RemoveAbandonedParts(ExtractFilePath(target.WorkName));
  FPartFile = std::make_unique<TPartFile>(target.WorkName);
  if (!FPartFile->Locked()) RaiseError("Cannot write \"" + outputPath + "\": " + SystemErrorText(FPartFile->Error()));
  TempFiles.push_back(FPartFile->Name());
  if (TaskFlag.AudioFile.empty()) return FPartFile->Name();
  ForceDirectories(RunConfig.TempDir);
  // The silent video waits for its music in the temporary folder, locked the same way.
  RemoveAbandonedParts(RunConfig.TempDir);
  FSilentPartFile = std::make_unique<TPartFile>(RunConfig.TempDir + "video" + ExtractFileExt(outputPath));
  TempVideoFile = FSilentPartFile->Name();
  TempFiles.push_back(TempVideoFile);
  return TempVideoFile;
}

bool TBaseImage2Video::SetUpEncoder(const std::string& encoderTarget) {
  if (!InitFFVCL()) {
    SetErrorText("Error in InitFFVCL");
    return false;
  }
  bool ready = false;
  {
    // Logged after the unlock also when the set-up raises.
    struct TLogUnlock {
      const TBaseImage2Video& Owner;
      ~TLogUnlock() {
        try {
          Owner.LogOut("FF_UnLock_FFVCL");
        } catch (...) {
          // A lost log line must not end the process while an exception unwinds.
        }
      }
    } logUnlock{*this};
    LogOut("FF_Lock_FFVCL");
    const TFFVCLLock kitLock;
    ready = SetInputOutput(encoderTarget);
  }
  if (!ready) {
    // Keep the kit's reason: "cannot create the file: permission denied" is what helps.
    const std::string reason = Encoder->LastErrorMessage();
    SetErrorText(reason.empty() ? "Error in SetInputOutput" : "Error in SetInputOutput: " + reason);
  }
  return ready;
}

void TBaseImage2Video::EncodeVideo() {
  const std::string encoderTarget = PrepareWorkFiles();
  if (!SetUpEncoder(encoderTarget)) return;
  Encoder->Start(0);
  LogOut("FFVCL.Start over");
  // The video was made, but not as asked (a bit rate out of reach): the log and the user hear it.
  if (ErrorText().empty() && !Encoder->Notice().empty()) SetWarningText(Encoder->Notice());
  const std::string workFile = FPartFile->Name();
  if (ErrorText().empty() && !TaskFlag.AudioFile.empty()) {
    StepIndex = 1;
    MergeAV(workFile);
  }
  if (!ErrorText().empty()) return;
  MoveFileIntoPlace(workFile, TaskFlag.OutputPath);
}

void TBaseImage2Video::MergeAV(const std::string& target) {
  LogOut("Begin MergeAV...");
  TAVMergeOption option;
  option.LibDir = RunConfig.AVLibDir;
  option.TempDir = RunConfig.TempDir;
  option.VideoFile = TempVideoFile;
  option.AudioFiles = {TaskFlag.AudioFile};
  option.OutputFile = target;
  option.VideoConfig = TaskFlag.VideoConfig;
  option.LoopAudio = TaskFlag.LoopAudio;
  option.OnProgress = [this](uint8_t percent) { PostProgressMessage(percent); };
  option.OnError = [this](const std::string& text) { SetErrorText(text); };
  option.Log = RunConfig.Log;
  auto merge = std::make_unique<TAudioVideoMerge>();
  merge->CopyAVMOption(option);
  merge->StartMerge();
  LogOut("End MergeAV");
}

int TBaseImage2Video::DrawFrameYUV(const TYUVPlanes& buffer, int64_t frameNo) {
  if (!FrameBitmap) FrameBitmap = std::make_unique<TBitmap>(FOutWidth, FOutHeight, TPixelFormat::pf24bit);
  const int result = FFDrawFrame(*FrameBitmap, frameNo);
  if (result == 0) YUVConverter.Convert(*FrameBitmap, buffer);
  return result;
}

void TBaseImage2Video::FFVCLProgress(int64_t frameNumber) {
  const int64_t count = VideoFrameCount();
  if (count <= 0) return;
  const int percent = static_cast<int>(RoundHalfEven(static_cast<double>(frameNumber) / static_cast<double>(count) * 100.0));
  PostProgressMessage(std::min(percent, 100));
}

void TBaseImage2Video::FFLoggerLog(int threadId, int level, const std::string& message) {
  if (level != 0) return;
  // Appended piece by piece: GCC 12 takes "literal" + std::string&& for an overlapping copy
  // (-Wrestrict, a known false positive at -O3).
  std::string line = "#";
  line += std::to_string(threadId);
  line += '.';
  line += std::to_string(level);
  line += ": ";
  line += message;
  LogOut(line);
  SetErrorText(message);
}

}  // namespace framvex
