#include "ImageFileWriter.h"

#include <algorithm>

#include "ImageSeries.h"
#include "util/Cores.h"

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
    FDone.push_back(false);
    ++FInFlight;
  }
  FPool->Submit([this, job] { WriteJob(*job); });
}

int TImageFileWriter::Written() {
  std::lock_guard guard(FLock);
  FPool->RethrowFailure();
  return FWrittenPrefix;
}

void TImageFileWriter::Finish() {
  std::unique_lock lock(FLock);
  FChanged.wait(lock, [&] { return FInFlight == 0 || FPool->Failed(); });
  FPool->RethrowFailure();
}

void TImageFileWriter::WriteJob(TJob& job) {
  TThreadPool::FaultPoint();
  std::vector<uint8_t> data;
  switch (job.Kind) {
    case gitPNG: data = job.Mask ? Bitmap2Png3(job.Picture, *job.Mask) : EncodePng(job.Picture); break;
    case gitBMP: data = EncodeBmp(job.Picture); break;
    default: data = EncodeJpeg(job.Picture, job.Quality); break;
  }
  WriteFileBytes(job.FileName, data);
  {
    std::lock_guard guard(FLock);
    --FInFlight;
    FDone[static_cast<size_t>(job.Position)] = true;
    while (FWrittenPrefix < static_cast<int>(FDone.size()) && FDone[static_cast<size_t>(FWrittenPrefix)]) ++FWrittenPrefix;
  }
  FChanged.notify_all();
}

}  // namespace framvex
