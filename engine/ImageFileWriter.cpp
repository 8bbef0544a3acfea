#include "ImageFileWriter.h"

#include <algorithm>

#include "ImageSeries.h"
#include "util/Cores.h"
#include "util/FileReplace.h"

namespace framvex {

namespace {
// What the queued pictures may hold; one picture goes ahead whatever its size.
constexpr size_t kMaxHeldBytes = size_t{768} << 20;

size_t PictureBytes(const TBitmap& picture) {
  return static_cast<size_t>(picture.Stride()) * static_cast<size_t>(picture.Height());
}
}  // namespace

struct TImageFileWriter::TJob {
  int Position = 0;
  size_t HeldBytes = 0;
  TBitmap Picture;
  std::unique_ptr<TMask> Mask;
  std::string FileName;
  TGPImageType Kind = gitPNG;
  int Quality = 90;
};

TImageFileWriter::TImageFileWriter(int threads) {
  if (threads <= 0) threads = UsableCores();
  FMaxQueued = threads * 2;
  // At the priority of the GIF decoding threads: were the writers above it, they would keep every
  // core and starve the decoding that feeds them.
  FPool = std::make_unique<TThreadPool>(
      "image writer", threads,
      [this] {
        std::lock_guard guard(FLock);
        FChanged.notify_all();
      },
      TThreadPriority::Background);
}

// The pool writes what is queued; after a failure it has dropped what had not started.
TImageFileWriter::~TImageFileWriter() { FPool.reset(); }

void TImageFileWriter::Write(const TBitmap& picture, std::unique_ptr<TMask> mask, std::string fileName,
                             TGPImageType kind, int quality) {
  TBitmap copy;
  {
    std::lock_guard guard(FLock);
    if (!FSpare.empty()) {
      copy = std::move(FSpare.back());
      FSpare.pop_back();
      FSpareBytes -= PictureBytes(copy);
    }
  }
  copy = picture;
  Write(std::move(copy), std::move(mask), std::move(fileName), kind, quality);
}

void TImageFileWriter::Write(TBitmap&& picture, std::unique_ptr<TMask> mask, std::string fileName, TGPImageType kind,
                             int quality) {
  auto job = std::make_shared<TJob>();
  job->Picture = std::move(picture);
  job->Mask = std::move(mask);
  job->FileName = std::move(fileName);
  job->Kind = kind;
  job->Quality = quality;
  job->HeldBytes = PictureBytes(job->Picture) + (job->Mask ? static_cast<size_t>(job->Mask->Width()) * static_cast<size_t>(job->Mask->Height()) : 0);
  {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] {
      const bool fits = FHeldBytes == 0 || FHeldBytes + job->HeldBytes <= kMaxHeldBytes;
      return (FInFlight < FMaxQueued && fits) || FPool->Failed();
    });
    FPool->RethrowFailure();
    job->Position = FQueued++;
    ++FInFlight;
    FHeldBytes += job->HeldBytes;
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

std::vector<TImageFileWriter::TReplacementPtr> TImageFileWriter::RecordFailure(int position,
                                                                            std::exception_ptr failure) {
  if (position < FFailedAt) {
    FFailedAt = position;
    FFailure = std::move(failure);
  }
  std::vector<TReplacementPtr> dropped;
  for (auto it = FReady.upper_bound(FFailedAt); it != FReady.end(); it = FReady.erase(it)) {
    dropped.push_back(std::move(it->second));
    --FInFlight;
  }
  return dropped;
}

void TImageFileWriter::CommitReady(std::unique_lock<std::mutex>& lock) {
  if (FCommitting) return;  // the committing thread takes this file along when its turn comes
  FCommitting = true;
  std::exception_ptr failure;
  while (!failure && !FReady.empty() && FReady.begin()->first == FCommitted && FCommitted < FFailedAt) {
    TReplacementPtr file = std::move(FReady.begin()->second);
    const int position = FReady.begin()->first;
    FReady.erase(FReady.begin());
    lock.unlock();
    try {
      file->Commit();
    } catch (...) {
      failure = std::current_exception();
    }
    file.reset();  // a file that failed takes its hidden file along
    lock.lock();
    --FInFlight;
    if (failure) {
      std::vector<TReplacementPtr> dropped = RecordFailure(position, failure);
      lock.unlock();
      dropped.clear();
      lock.lock();
    } else {
      ++FCommitted;
    }
    FChanged.notify_all();
  }
  FCommitting = false;
  if (failure) std::rethrow_exception(failure);
}

void TImageFileWriter::WriteJob(TJob& job) {
  TReplacementPtr file;
  try {
    TThreadPool::FaultPoint();
    std::vector<uint8_t> data;
    switch (job.Kind) {
      case gitPNG: data = job.Mask ? Bitmap2Png3(job.Picture, *job.Mask) : EncodePng(job.Picture); break;
      case gitBMP: data = EncodeBmp(job.Picture); break;
      default: data = EncodeJpeg(job.Picture, job.Quality); break;
    }
    {
      std::lock_guard guard(FLock);
      FHeldBytes -= job.HeldBytes;
      job.HeldBytes = 0;
      const size_t bytes = PictureBytes(job.Picture);
      if (static_cast<int>(FSpare.size()) < FMaxQueued && FHeldBytes + FSpareBytes + bytes <= kMaxHeldBytes) {
        FSpareBytes += bytes;
        FSpare.push_back(std::move(job.Picture));
      }
    }
    job.Mask.reset();
    job.Picture = TBitmap();
    FChanged.notify_all();
    file = std::make_unique<TFileReplacement>(job.FileName, TSyncMode::smWhenReplacing);
    file->Write(data.data(), data.size());
  } catch (...) {
    file.reset();
    std::vector<TReplacementPtr> dropped;
    {
      std::lock_guard guard(FLock);
      FHeldBytes -= job.HeldBytes;
      job.HeldBytes = 0;
      --FInFlight;
      dropped = RecordFailure(job.Position, std::current_exception());
    }
    dropped.clear();
    FChanged.notify_all();
    throw;  // the pool drops what has not started and wakes the composer
  }
  std::unique_lock lock(FLock);
  if (FFailedAt < job.Position) {
    --FInFlight;
    lock.unlock();
    FChanged.notify_all();
    return;  // dropped with its hidden file: an earlier picture failed
  }
  FReady.emplace(job.Position, std::move(file));
  CommitReady(lock);
}

}  // namespace framvex
