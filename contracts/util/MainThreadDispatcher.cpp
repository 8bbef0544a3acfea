/*
 * Carries calls from worker threads to the main thread through one installed dispatcher, or runs
 * them in place when there is none. In TQueueDispatcher, RunSync queues a call and sleeps until
 * Drain on the serving thread has run it; FLock guards the queue and each call's Done flag, and
 * one condition variable wakes both sides.
 */
#include "framvex/util/MainThreadDispatcher.h"

#include <atomic>
#include <chrono>
#include <exception>

namespace framvex {

namespace {
std::atomic<IMainThreadDispatcher*> gDispatcher{nullptr};
}

void SetMainThreadDispatcher(IMainThreadDispatcher* dispatcher) { gDispatcher = dispatcher; }
IMainThreadDispatcher* MainThreadDispatcher() { return gDispatcher.load(); }

void RunOnMainThread(const std::function<void()>& call) {
  if (IMainThreadDispatcher* d = gDispatcher.load()) {
    d->RunSync(call);
  } else {
    call();
  }
}

void WakeMainThread() {
  if (IMainThreadDispatcher* d = gDispatcher.load()) d->Wake();
}

// Remembers the dispatcher it replaces, so nested scopes must end in reverse order.
TMainThreadDispatcherScope::TMainThreadDispatcherScope(IMainThreadDispatcher* dispatcher)
    : FPrevious(gDispatcher.exchange(dispatcher)) {}

TMainThreadDispatcherScope::~TMainThreadDispatcherScope() { gDispatcher = FPrevious; }

struct TQueueDispatcher::TCall {
  std::function<void()> Fn;
  bool Done = false;
  std::exception_ptr Error;
};

void TQueueDispatcher::RunSync(const std::function<void()>& call) {
  auto item = std::make_shared<TCall>();
  item->Fn = call;
  std::unique_lock lock(FLock);
  FQueue.push_back(item);
  FChanged.notify_all();
  // The thread that drains must not wait here itself: nobody would be left to run its call.
  FChanged.wait(lock, [&] { return item->Done; });
  if (item->Error) std::rethrow_exception(item->Error);
}

int TQueueDispatcher::Drain() {
  int count = 0;
  for (;;) {
    std::shared_ptr<TCall> item;
    {
      std::lock_guard lock(FLock);
      if (FQueue.empty()) break;
      item = FQueue.front();
      FQueue.pop_front();
    }
    try {
      // Run without the lock, so the call may queue or wake without deadlock.
      item->Fn();
    } catch (...) {
      item->Error = std::current_exception();
    }
    {
      std::lock_guard lock(FLock);
      item->Done = true;
    }
    // All are woken because callers and the server share the condition; each checks its own
    // predicate.
    FChanged.notify_all();
    ++count;
  }
  return count;
}

void TQueueDispatcher::ServeUntil(const std::function<bool()>& done) {
  for (;;) {
    uint64_t seen = 0;
    {
      std::lock_guard lock(FLock);
      seen = FWakes;
    }
    Drain();
    if (done()) return;
    std::unique_lock lock(FLock);
    // A Wake between reading FWakes and here changes the count, so it is never lost.
    auto woken = [&] { return !FQueue.empty() || FWakes != seen; };
    FChanged.wait(lock, woken);
  }
}

void TQueueDispatcher::Wake() {
  {
    std::lock_guard lock(FLock);
    ++FWakes;
  }
  FChanged.notify_all();
}

}  // namespace framvex
