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
  FMaxQueued = static_cast<size_t>(threads) * 2;
  for (int i = 0; i < threads; ++i) FThreads.emplace_back([this] { Run(); });
}

TImageFileWriter::~TImageFileWriter() {
  {
    std::lock_guard guard(FLock);
    FStopping = true;
    // After a failure nothing more is written; otherwise (a cancel) the frames composed so far
    // are still written, whole.
    if (FFailure) FQueue.clear();
  }
  FChanged.notify_all();
  for (std::thread& t : FThreads) t.join();
}

void TImageFileWriter::RethrowFailure() {
  if (FFailure) std::rethrow_exception(FFailure);
}

void TImageFileWriter::Write(TBitmap picture, std::unique_ptr<TMask> mask, std::string fileName, TGPImageType kind,
                             int quality) {
  auto job = std::make_unique<TJob>();
  job->Picture = std::move(picture);
  job->Mask = std::move(mask);
  job->FileName = std::move(fileName);
  job->Kind = kind;
  job->Quality = quality;
  std::unique_lock lock(FLock);
  FChanged.wait(lock, [&] { return FQueue.size() < FMaxQueued || FFailure; });
  RethrowFailure();
  job->Position = FQueued++;
  FDone.push_back(false);
  FQueue.push_back(std::move(job));
  FChanged.notify_all();
}

int TImageFileWriter::Written() {
  std::lock_guard guard(FLock);
  RethrowFailure();
  return FWrittenPrefix;
}

void TImageFileWriter::Finish() {
  std::unique_lock lock(FLock);
  FChanged.wait(lock, [&] { return (FQueue.empty() && FRunning == 0) || FFailure; });
  RethrowFailure();
}

void TImageFileWriter::Run() {
  for (;;) {
    std::unique_ptr<TJob> job;
    {
      std::unique_lock lock(FLock);
      FChanged.wait(lock, [&] { return FStopping || !FQueue.empty(); });
      if (FStopping && FQueue.empty()) return;
      job = std::move(FQueue.front());
      FQueue.pop_front();
      ++FRunning;
    }
    FChanged.notify_all();
    std::exception_ptr failure;
    try {
      std::vector<uint8_t> data;
      switch (job->Kind) {
        case gitPNG: data = job->Mask ? Bitmap2Png3(job->Picture, *job->Mask) : EncodePng(job->Picture); break;
        case gitBMP: data = EncodeBmp(job->Picture); break;
        default: data = EncodeJpeg(job->Picture, job->Quality); break;
      }
      WriteFileBytes(job->FileName, data);
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard guard(FLock);
      --FRunning;
      if (failure && !FFailure) FFailure = failure;
      FDone[static_cast<size_t>(job->Position)] = true;
      while (FWrittenPrefix < static_cast<int>(FDone.size()) && FDone[static_cast<size_t>(FWrittenPrefix)]) ++FWrittenPrefix;
    }
    FChanged.notify_all();
  }
}

}  // namespace framvex
