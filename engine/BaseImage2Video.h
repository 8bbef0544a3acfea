#pragma once
// What both converters share: the encoder, the frame source, the music merge, progress
// messages and the log.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framvex/graphics/Bitmap.h"
#include "framvex/RunRecords.h"
#include "graphics/Bmp2YUV.h"

namespace framvex {

class TConvertThreadV;
class TFFEncoder;
class TFFLogThreadRoute;
class TFrameInputAdapter;
class TLockFile;
class TPartFile;

class TBaseImage2Video {
public:
  TBaseImage2Video(const TConvertFlagV& flag, const TConfigFlagV& config);
  virtual ~TBaseImage2Video();
  TBaseImage2Video(const TBaseImage2Video&) = delete;
  TBaseImage2Video& operator=(const TBaseImage2Video&) = delete;

  // Draws output frame FrameNo (from 1) into Frame, a picture of the output size;
  // 0 = drawn, -1 = past the end.
  virtual int FFDrawFrame(TBitmap& frame, int64_t frameNo) = 0;
  virtual int64_t VideoFrameCount() = 0;
  virtual void ConvertToImageSerial() = 0;
  virtual void ConvertToVideo() = 0;

  TConvertThreadV* Thread = nullptr;

  std::string ErrorText() const;
  // True when the frame reader ended the encoding because the run was cancelled.
  bool StoppedByCancel() const { return FStoppedByCancel.load(); }
  int OutWidth() const { return FOutWidth; }
  int OutHeight() const { return FOutHeight; }
  void PostSuccessMessage();
  // What the task-done message says beside the success; empty for most.
  const std::string& WarningText() const { return FWarningText; }

protected:
  // The shared encoding steps; the subclass has set the output size.
  void EncodeVideo();
  bool InitFFVCL();
  bool SetInputOutput(const std::string& target);
  void MergeAV(const std::string& target);
  // Fills the encoder's buffer with frame FrameNo; the default draws into FrameBitmap and
  // converts all of it.
  virtual int DrawFrameYUV(const TYUVPlanes& buffer, int64_t frameNo);
  // Readies the frames to be drawn again from frame 1 into a fresh buffer (the encoder may make
  // a clip twice to keep its bit rate); false when they cannot be.
  virtual bool RewindFrames() { return true; }

  void LogOut(const std::string& text) const;
  void PostProgressMessage(int percent);
  bool Cancelled() const;
  void SetErrorText(const std::string& text);
  // Goes with the task-done message and to the log: the task converted, but not all as asked.
  void SetWarningText(const std::string& text);
  void SetOutputSize(int width, int height);

  TConvertFlagV TaskFlag;
  TConfigFlagV RunConfig;
  std::vector<std::string> TempFiles;
  std::unique_ptr<TFrameInputAdapter> Adapter;
  std::unique_ptr<TFFEncoder> Encoder;
  std::string TempVideoFile;
  std::unique_ptr<TPartFile> FPartFile;  // the locked file the video is built in
  std::unique_ptr<TPartFile> FSilentPartFile;  // the video before its music is added
  std::unique_ptr<TLockFile> FOutputLock;  // held from the checks until the video is in place
  int StepCount = 1;
  int StepIndex = 0;
  std::unique_ptr<TBitmap> FrameBitmap;
  TBmp2YUV YUVConverter;

private:
  // Locks the output and makes the hidden work files; returns the file the encoder writes
  // (the hidden video beside the output, or with music the silent video in the temporary folder).
  std::string PrepareWorkFiles();
  // The kit's set-up under its lock; false with the run's error text set.
  bool SetUpEncoder(const std::string& encoderTarget);
  void FFVCLProgress(int64_t frameNumber);
  void FFLoggerLog(int threadId, int level, const std::string& message);

  int FOutWidth = 0;
  int FOutHeight = 0;
  int FLastPercent = -1;
  mutable std::mutex FErrorLock;
  std::string FErrorText;
  std::string FWarningText;  // the worker's own
  std::atomic<bool> FStoppedByCancel{false};
  // This conversion's own route for what FFmpeg and the kit log; the converter lives on one
  // thread, which is bound to the route while it encodes or merges.
  uint64_t FLogRoute = 0;
  std::unique_ptr<TFFLogThreadRoute> FThreadRoute;
};

}  // namespace framvex
