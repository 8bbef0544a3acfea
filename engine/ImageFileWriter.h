#pragma once
// Encodes and writes pictures on several threads while the caller composes the next ones.
#include <climits>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/ImageIO.h"
#include "util/FileReplace.h"
#include "util/ThreadPool.h"

namespace framvex {

// Pictures are encoded in any order but put in place in queue order, each whole or not at all:
// after a failure the files in place are exactly those queued before the failed one, and a
// file a later picture would have replaced keeps its old content.
class TImageFileWriter {
public:
  // Threads 0 = one per core.
  explicit TImageFileWriter(int threads = 0);
  // Writes what is queued (after a failure: only what has started, up to the failed one).
  ~TImageFileWriter();
  TImageFileWriter(const TImageFileWriter&) = delete;
  TImageFileWriter& operator=(const TImageFileWriter&) = delete;

  // Queues one file; blocks while enough work is queued. Rethrows an earlier failure.
  // PNG takes its alpha from Mask when given, else from a 32-bit picture.
  void Write(TBitmap&& picture, std::unique_ptr<TMask> mask, std::string fileName, TGPImageType kind, int quality);
  // The same with a copy of Picture, made in a buffer a written picture left.
  void Write(const TBitmap& picture, std::unique_ptr<TMask> mask, std::string fileName, TGPImageType kind,
             int quality);
  // How many of the queued files, counted from the first, are in place. Rethrows a failure.
  int Written();
  // The same, after a failure too.
  int InPlace();
  // Waits until every queued file is in place, or after a failure until nothing runs any
  // more; then rethrows the failure of the first file that failed.
  void Finish();

private:
  struct TJob;
  using TReplacementPtr = std::unique_ptr<TFileReplacement>;
  void WriteJob(TJob& job);
  // Puts the written files in place whose turn it is, one thread at a time; the others go on
  // encoding instead of waiting for their turn. Rethrows a failure to put one in place.
  void CommitReady(std::unique_lock<std::mutex>& lock);
  // Keeps the first failure in queue order; returns the written files that must not go in place.
  std::vector<TReplacementPtr> RecordFailure(int position, std::exception_ptr failure);

  std::mutex FLock;
  std::condition_variable FChanged;
  int FCommitted = 0;  // files in place, in queue order
  int FQueued = 0;
  int FInFlight = 0;  // queued or being written
  int FMaxQueued = 4;
  // Pictures waiting or being encoded, and the spare buffers, in bytes: fewer files at once when
  // they are large (one of 8192 x 8192 is 268 MB with its mask).
  size_t FHeldBytes = 0;
  size_t FSpareBytes = 0;
  int FFailedAt = INT_MAX;  // queue position of the first file that failed
  std::exception_ptr FFailure;  // its failure
  std::map<int, TReplacementPtr> FReady;  // written, waiting for the files before them
  bool FCommitting = false;
  std::vector<TBitmap> FSpare;  // buffers of encoded pictures: a copy needs no fresh memory
  // Last, so that its threads stop before what they use goes.
  std::unique_ptr<TThreadPool> FPool;
};

}  // namespace framvex
