#pragma once
// Encodes and writes pictures on several threads while the caller composes the next ones.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/ImageIO.h"
#include "util/ThreadPool.h"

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
  void WriteJob(TJob& job);

  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<bool> FDone;  // by queue position
  int FWrittenPrefix = 0;
  int FQueued = 0;
  int FInFlight = 0;  // queued or being written
  int FMaxQueued = 4;
  // Last, so that its threads stop before what they use goes.
  std::unique_ptr<TThreadPool> FPool;
};

}  // namespace framvex
