#include "ImageFileWriter.h"

#include <algorithm>

#include "ImageSeries.h"
#include "util/Cores.h"
#include "util/FileReplace.h"

namespace framvex {

struct TImageFileWriter::TJob {
  int Position = 0;
  TBitmap Picture;
  std::unique_ptr<TMask> Mask;
  std::string FileName;
  TGPImageType Kind = gitPNG;
  int Quality = 90;
};

TImageFileWriter::TImageFileWriter(int threads) {
  if (threads <= 0) threads = UsableCores();
  FMaxQueued = threads * 2;
  FPool = std::make_unique<TThreadPool>("image writer", threads, [this] {
    std::lock_guard guard(FLock);
    FChanged.notify_all();
  });
}

// The pool writes what is queued; after a failure it has dropped what had not started.
TImageFileWriter::~TImageFileWriter() { FPool.reset(); }

void TImageFileWriter::Write(TBitmap picture, std::unique_ptr<TMask> mask, std::string fileName, TGPImageType kind,
                             int quality) {
  auto job = std::make_shared<TJob>();
  job->Picture = std::move(picture);
  job->Mask = std::move(mask);
  job->FileName = std::move(fileName);
  job->Kind = kind;
  job->Quality = quality;
  {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return FInFlight < FMaxQueued || FPool->Failed(); });
    FPool->RethrowFailure();
    job->Position = FQueued++;
    ++FInFlight;
  }
  FPool->Submit([this, job] { WriteJob(*job); });
}

int TImageFileWriter::Written() {
  std::lock_guard guard(FLock);
  FPool->RethrowFailure();
  return FCommitted;
}

int TImageFileWriter::InPlace() {
  std::lock_guard guard(FLock);
  return FCommitted;
}

void TImageFileWriter::Finish() {
  {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return FInFlight == 0 || FPool->Failed(); });
  }
  // After a failure the jobs still running end too: each one is put in place or dropped.
  FPool->Wait();
  std::exception_ptr failure;
  {
    std::lock_guard guard(FLock);
    failure = FFailure;
  }
  if (failure) std::rethrow_exception(failure);
  FPool->RethrowFailure();
}

void TImageFileWriter::WriteJob(TJob& job) {
  try {
    TThreadPool::FaultPoint();
    std::vector<uint8_t> data;
    switch (job.Kind) {
      case gitPNG: data = job.Mask ? Bitmap2Png3(job.Picture, *job.Mask) : EncodePng(job.Picture); break;
      case gitBMP: data = EncodeBmp(job.Picture); break;
      default: data = EncodeJpeg(job.Picture, job.Quality); break;
    }
    TFileReplacement file(job.FileName, TSyncMode::smWhenReplacing);
    file.Write(data.data(), data.size());
    {
      // The pool starts jobs in queue order, so every earlier one is running or done: each
      // waits only for those before it.
      std::unique_lock lock(FLock);
      FChanged.wait(lock, [&] { return FCommitted == job.Position || FFailedAt < job.Position; });
      if (FFailedAt < job.Position) {
        --FInFlight;
        lock.unlock();
        FChanged.notify_all();
        return;  // dropped with its hidden file: an earlier picture failed
      }
    }
    file.Commit();
    {
      std::lock_guard guard(FLock);
      ++FCommitted;
      --FInFlight;
    }
    FChanged.notify_all();
  } catch (...) {
    {
      std::lock_guard guard(FLock);
      --FInFlight;
      if (job.Position < FFailedAt) {
        FFailedAt = job.Position;
        FFailure = std::current_exception();
      }
    }
    FChanged.notify_all();
    throw;  // the pool drops what has not started and wakes the composer
  }
}

}  // namespace framvex
