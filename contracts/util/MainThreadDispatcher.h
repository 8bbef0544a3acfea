#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace framvex {

// Runs a call on the program's main thread and blocks until it has returned. The program
// installs one over its event loop; tests and the command-line client install a queue that
// their main thread drains. With none installed the call runs in place.
class IMainThreadDispatcher {
public:
  virtual ~IMainThreadDispatcher() = default;
  virtual void RunSync(const std::function<void()>& call) = 0;
};

void SetMainThreadDispatcher(IMainThreadDispatcher* dispatcher);
IMainThreadDispatcher* MainThreadDispatcher();
// Runs call through the installed dispatcher (exceptions are carried back to the caller).
void RunOnMainThread(const std::function<void()>& call);

// A dispatcher whose calls are run by whoever calls Drain or WaitAndDrain, normally the main
// thread while it waits for a worker.
class TQueueDispatcher : public IMainThreadDispatcher {
public:
  void RunSync(const std::function<void()>& call) override;
  // Runs every queued call; returns how many ran.
  int Drain();
  // Serves queued calls until done() is true; done is checked after every wake-up.
  void WaitAndDrain(const std::function<bool()>& done);
  // Wakes a WaitAndDrain so that it checks its condition again.
  void Wake();

private:
  struct TCall;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<std::shared_ptr<TCall>> FQueue;
};

}  // namespace framvex
