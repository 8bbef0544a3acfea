#include "ThreadPool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <system_error>

namespace framvex {

namespace {

using THook = std::function<void(const std::string&)>;

std::mutex& HookLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<const THook>& Hook() {
  static std::shared_ptr<const THook> hook;
  return hook;
}

std::shared_ptr<const THook> CurrentHook() {
  std::lock_guard guard(HookLock());
  return Hook();
}

thread_local const std::string* tPoolName = nullptr;

// Nice 10 gets a thread about a tenth of a core that another thread wants too.
constexpr int kBackgroundNice = 10;

// On Linux the nice value is each thread's own; raising it needs no rights. A thread that
// cannot be lowered still runs, only at the usual priority.
void LowerThisThread() {
  const id_t self = static_cast<id_t>(::gettid());
  errno = 0;
  const int now = ::getpriority(PRIO_PROCESS, self);
  if (errno == 0 && now < kBackgroundNice) (void)::setpriority(PRIO_PROCESS, self, kBackgroundNice);
}

}  // namespace

void TThreadPool::SetFaultHook(std::function<void(const std::string& poolName)> hook) {
  std::lock_guard guard(HookLock());
  Hook() = hook ? std::make_shared<const THook>(std::move(hook)) : nullptr;
}

void TThreadPool::FaultPoint() {
  if (!tPoolName) return;
  if (const auto hook = CurrentHook()) (*hook)(*tPoolName);
}

TThreadPool::TThreadPool(std::string name, int threads, std::function<void()> onFailure, TThreadPriority priority)
    : FName(std::move(name)), FOnFailure(std::move(onFailure)) {
  FThreads.reserve(static_cast<size_t>(std::max(threads, 0)));
  try {
    for (int i = 0; i < threads; ++i) FThreads.emplace_back([this, priority] { Run(priority); });
  } catch (const std::system_error&) {
    // A thread that cannot start lacks memory for its stack; the started ones must not be left
    // joinable (destroying those ends the process).
    StopThreads();
    throw std::bad_alloc();
  } catch (...) {
    StopThreads();
    throw;
  }
}

TThreadPool::~TThreadPool() { StopThreads(); }

void TThreadPool::StopThreads() {
  {
    std::lock_guard guard(FLock);
    FStopping = true;
  }
  FChanged.notify_all();
  for (std::thread& thread : FThreads) thread.join();
  FThreads.clear();
}

void TThreadPool::Submit(TJob job) {
  {
    std::lock_guard guard(FLock);
    if (FFailure) return;  // the owner learns of the failure through RethrowFailure
    FQueue.push_back(std::move(job));
  }
  FChanged.notify_one();
}

void TThreadPool::DropQueued() {
  std::lock_guard guard(FLock);
  FQueue.clear();
}

void TThreadPool::Wait() {
  std::unique_lock lock(FLock);
  FChanged.wait(lock, [this] { return FQueue.empty() && FRunning == 0; });
}

bool TThreadPool::Failed() const {
  std::lock_guard guard(FLock);
  return FFailure != nullptr;
}

void TThreadPool::RethrowFailure() const {
  std::exception_ptr failure;
  {
    std::lock_guard guard(FLock);
    failure = FFailure;
  }
  if (failure) std::rethrow_exception(failure);
}

void TThreadPool::Run(TThreadPriority priority) {
  if (priority == TThreadPriority::Background) LowerThisThread();
  tPoolName = &FName;
  for (;;) {
    TJob job;
    {
      std::unique_lock lock(FLock);
      FChanged.wait(lock, [this] { return FStopping || !FQueue.empty(); });
      if (FQueue.empty()) return;
      job = std::move(FQueue.front());
      FQueue.pop_front();
      ++FRunning;
    }
    std::exception_ptr failure;
    try {
      job();
    } catch (...) {
      failure = std::current_exception();
    }
    bool first = false;
    if (failure) {
      std::lock_guard guard(FLock);
      if (!FFailure) {
        FFailure = failure;
        FQueue.clear();
        first = true;
      }
    }
    // Still counted as running, so that Wait returns only after the owner was woken.
    if (first && FOnFailure) {
      try {
        FOnFailure();
      } catch (...) {
        // The failure is kept; a waker that fails must not end the thread.
      }
    }
    {
      std::lock_guard guard(FLock);
      --FRunning;
    }
    FChanged.notify_all();
  }
}

}  // namespace framvex
