#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include "framvex/FramvexExport.h"

namespace framvex {

// Runs a call on the program's main thread and blocks until it has returned. The program
// installs one over its event loop; tests and the command-line client install a queue that
// their main thread drains. With none installed the call runs in place.
class IMainThreadDispatcher {
public:
  virtual ~IMainThreadDispatcher() = default;
  virtual void RunSync(const std::function<void()>& call) = 0;
  // On the main thread: serves calls until Done answers true. Done is asked again after each
  // call served and after each Wake, never on a timer, so whatever makes it true must Wake.
  // (Over a Qt event loop: process events, waiting for more, until Done; Wake posts an empty
  // event to the main thread so that the wait returns.)
  virtual void ServeUntil(const std::function<bool()>& done) = 0;
  // From any thread: makes a running ServeUntil ask its condition again.
  virtual void Wake() = 0;
};

FRAMVEX_API void SetMainThreadDispatcher(IMainThreadDispatcher* dispatcher);
FRAMVEX_API IMainThreadDispatcher* MainThreadDispatcher();
// Runs call through the installed dispatcher (exceptions are carried back to the caller).
FRAMVEX_API void RunOnMainThread(const std::function<void()>& call);
// Wakes the installed dispatcher's ServeUntil, if any.
FRAMVEX_API void WakeMainThread();

// Installs a dispatcher for the life of the scope and puts the previous one back after it, also
// when the scope is left by an exception.
class TMainThreadDispatcherScope {
public:
  FRAMVEX_API explicit TMainThreadDispatcherScope(IMainThreadDispatcher* dispatcher);
  FRAMVEX_API ~TMainThreadDispatcherScope();
  TMainThreadDispatcherScope(const TMainThreadDispatcherScope&) = delete;
  TMainThreadDispatcherScope& operator=(const TMainThreadDispatcherScope&) = delete;

private:
  IMainThreadDispatcher* FPrevious;
};

// A dispatcher whose calls are run by whoever calls Drain or ServeUntil, normally the main
// thread while it waits for a worker.
class FRAMVEX_API TQueueDispatcher : public IMainThreadDispatcher {
public:
  void RunSync(const std::function<void()>& call) override;
  void ServeUntil(const std::function<bool()>& done) override;
  void Wake() override;
  // Runs every queued call; returns how many ran.
  int Drain();

private:
  struct TCall;

  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<std::shared_ptr<TCall>> FQueue;
  uint64_t FWakes = 0;
};

}  // namespace framvex
