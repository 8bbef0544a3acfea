#pragma once
// The encoder kit: one output file from frames that a TFrameInputAdapter delivers, over
// libavcodec/libavformat.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framvex/video/VideoTypes.h"

namespace framvex {

struct TProgressInfo {
  int64_t FrameNumber = 0;  // frames encoded so far
};

struct TInputFrameInfo {
  int64_t FrameNumber = 0;  // from 1
};

// Frame source of an encoding task. A task names it by Id(); the kit finds the adapter in its
// registry of live adapters, so a task that outlives its adapter finds nothing.
class TFrameInputAdapter {
public:
  TFrameInputAdapter();
  ~TFrameInputAdapter();
  TFrameInputAdapter(const TFrameInputAdapter&) = delete;
  TFrameInputAdapter& operator=(const TFrameInputAdapter&) = delete;

  int Id() const { return FId; }

  std::function<void()> OnReadHeader;
  // Fill Buffer with frame FrameInfo.FrameNumber; 0 = delivered, -1 = no more frames.
  // Exceptions thrown here end Start and are rethrown from it.
  std::function<int(const TYUVPlanes& buffer, const TInputFrameInfo& info)> OnReadFrameYUV;
  std::function<void()> OnReadClose;
  // Makes the frames ready to be read again from frame 1, the same ones; false when they
  // cannot be. Unset: the frames are read once, and the kit never encodes a clip twice.
  std::function<bool()> OnRewind;

private:
  int FId = 0;
};

// The live adapter with this id, or null.
TFrameInputAdapter* FindFrameInputAdapter(int id);

struct TInputOptions {
  std::string FileFormat;  // "frameinput"
};

// What an encoding task reads: the frames of one adapter, planar YUV 4:2:0 of Width x Height
// (both even), RateNum / RateDen frames per second.
struct TFrameInput {
  int AdapterId = 0;
  int RateNum = 0;
  int RateDen = 1;
  int Width = 0;
  int Height = 0;
  int64_t FrameCount = 0;  // the frames the adapter will deliver; 0 = not known
};

struct TOutputOptions {
  std::string FileFormat;    // muxer name, e.g. "avi"; empty = guess from the file name
  std::string FrameSize;     // "WxH"
  int64_t VideoBitrate = 0;  // bit/s
  std::string VideoCodec;    // encoder name; empty = the muxer's default
  std::string VideoPreset;   // "libx264-default" (x264's defaults, preset medium),
                             // "libx264-<preset>", or empty; only x264 encoders read it
};

class TFFEncoder {
public:
  TFFEncoder();
  ~TFFEncoder();
  TFFEncoder(const TFFEncoder&) = delete;
  TFFEncoder& operator=(const TFFEncoder&) = delete;

  std::function<void(const TProgressInfo&)> OnProgress;  // after each encoded frame
  std::function<void()> OnTerminate;                     // when Start ends

  void ClearTasks();
  TInputOptions InitInputOptions() const { return {}; }
  TOutputOptions InitOutputOptions() const { return {}; }
  // Task index, or -1 with LastErrorMessage set.
  int AddTask(const TFrameInput& input, const TInputOptions& options);
  void RemoveTask(int task);
  // Opens the encoder and the output file (created here). False with LastErrorMessage set;
  // then no file is left. VideoCodec may also be a codec name ("h264"): FFmpeg's preferred
  // encoder of it is used. A task removed or cleared before Start removes its file.
  bool SetOutputFile(int task, const std::string& fileName, const TOutputOptions& options);
  // Encodes every task's frames in the calling thread until its input ends or Stop is called,
  // then finishes the file. An mpeg4 file that ran more than a tenth over its bit rate is made
  // again, with frames read once more through OnRewind, at the one quantiser that keeps the rate
  // (or the coarsest, with a Notice); progress is reported for the first encoding only. Codec and muxer failures are reported through the logger (level 0)
  // and LastErrorMessage, and Start returns. An exception from an event ends the encoding and
  // is rethrown. After a failure or an exception the unfinished file (no index: no player
  // could use it) is removed. OnReadClose and OnTerminate are called in every case.
  void Start(int flags);
  // Ends a running Start at the next frame; what was encoded is kept as a finished file.
  void Stop();
  std::string LastErrorMessage() const;
  // After Start: what the user should know of a video that was made all the same ("The video
  // takes 146 kbit/s, more than the asked 100 kbit/s: ..."); empty when nothing.
  std::string Notice() const;
  // The logger route of the conversion this encoder belongs to: its codec and muxer contexts
  // are attached to it and its own failures are emitted for it. Set before SetOutputFile.
  void SetLogRoute(uint64_t route);

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Process-wide lock held while an encoding task is set up.
void FF_Lock_FFVCL();
void FF_Unlock_FFVCL();
// Holds the kit lock for its scope, also when the scope is left by an exception.
class TFFVCLLock {
public:
  TFFVCLLock() { FF_Lock_FFVCL(); }
  ~TFFVCLLock() { FF_Unlock_FFVCL(); }
  TFFVCLLock(const TFFVCLLock&) = delete;
  TFFVCLLock& operator=(const TFFVCLLock&) = delete;
};

// Checks that the linked FFmpeg libraries are those built against and usable. The libraries are
// linked, not loaded from Folder; a Folder that is given must still exist.
bool LoadAVLib(const std::string& folder);

// The process-wide logger; events may be called from FFmpeg's threads. Level 0 carries
// FFmpeg's error texts (AV_LOG_ERROR and more severe) and the kit's own failures; 1: warnings,
// and every message of a decoder or a demuxer (a damaged frame of a music file is skipped and
// must not fail a conversion); 2: information. Verbose and debug messages are dropped.
//
// FFmpeg has one log callback for the process, so each conversion has a route of its own: a
// message goes to the route its FFmpeg context was attached to (the encoder's threads log with
// copies of the encoder's context, found through its opaque pointer), else to the route the
// logging thread is bound to, else to the one process-wide event. Two conversions at once thus
// never see each other's errors. Events are called under a mutex, so once ClearOnLog or
// RemoveRoute has returned the old event is not running and is not called again.
class TFFLogger {
public:
  using TLogEvent = std::function<void(int threadId, int level, const std::string& message)>;
  // Installs Handler as the process-wide event (messages of no route); returns a token for
  // ClearOnLog(token).
  uint64_t SetOnLog(TLogEvent handler);
  // Unassigns the process-wide event, whoever set it.
  void ClearOnLog();
  // Unassigns the process-wide event only when it is still the one that SetOnLog answered
  // Token for.
  void ClearOnLog(uint64_t token);

  // A conversion's own event; returns its route (never 0).
  uint64_t AddRoute(TLogEvent handler);
  // Removes the route and detaches its contexts.
  void RemoveRoute(uint64_t route);
  void AttachContext(uint64_t route, const void* context);
  void DetachContext(const void* context);

  // Calls the event of the calling thread's route, else the process-wide event, with the
  // calling thread's id; never throws.
  void Emit(int level, const std::string& message) noexcept;
  // The same for a given route (0: as Emit).
  void EmitFor(uint64_t route, int level, const std::string& message) noexcept;
  // Routes a message that FFmpeg logged with Context.
  void EmitFrom(const void* context, int level, const std::string& message) noexcept;
};

// Binds the calling thread to a route for the scope's life: what FFmpeg logs on this thread
// without a known context, and what the kit emits here, goes to that route.
class TFFLogThreadRoute {
public:
  explicit TFFLogThreadRoute(uint64_t route);
  ~TFFLogThreadRoute();
  TFFLogThreadRoute(const TFFLogThreadRoute&) = delete;
  TFFLogThreadRoute& operator=(const TFFLogThreadRoute&) = delete;

private:
  uint64_t FPrevious = 0;
};

void FFLoggerNeeded();
TFFLogger& FF_Logger();

}  // namespace framvex
