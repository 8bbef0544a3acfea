#pragma once
// Encodes and writes pictures on several threads while the caller composes the next ones.
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/ImageIO.h"

namespace framvex {

class TImageFileWriter {
public:
  // Threads 0 = one per core.
  explicit TImageFileWriter(int threads = 0);
  // Writes what is queued (after a failure: only what has started); files stay whole.
  ~TImageFileWriter();
  TImageFileWriter(const TImageFileWriter&) = delete;
  TImageFileWriter& operator=(const TImageFileWriter&) = delete;

  // Queues one file; blocks while enough work is queued. Rethrows an earlier failure.
  // PNG takes its alpha from Mask when given, else from a 32-bit picture.
  void Write(TBitmap picture, std::unique_ptr<TMask> mask, std::string fileName, TGPImageType kind, int quality);
  // How many of the queued files, counted in queue order without gaps, are written.
  int Written();
  // Waits for every queued file; rethrows the first failure.
  void Finish();

private:
  struct TJob;
  void Run();
  void RethrowFailure();

  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<std::unique_ptr<TJob>> FQueue;
  std::vector<bool> FDone;  // by queue position
  int FWrittenPrefix = 0;
  int FQueued = 0;
  int FRunning = 0;
  size_t FMaxQueued = 4;
  bool FStopping = false;
  std::exception_ptr FFailure;
  std::vector<std::thread> FThreads;
};

}  // namespace framvex
