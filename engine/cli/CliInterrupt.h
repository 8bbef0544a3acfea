#pragma once
// Ctrl-C, SIGTERM and SIGHUP become a cancel request instead of killing the process, so a run
// in progress ends as a cancelled run does: its temporary file removed, a summary, status 2.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace framvex::cli {

class TCliInterrupt {
public:
  // Create before any other thread: the signals are blocked here and in every thread started
  // later, and one watcher thread takes them.
  TCliInterrupt();
  ~TCliInterrupt();
  TCliInterrupt(const TCliInterrupt&) = delete;
  TCliInterrupt& operator=(const TCliInterrupt&) = delete;

  bool Requested() const { return FSignal.load() != 0; }
  // Readable once a signal came: lets a blocked read of an answer wake up.
  int WakeFd() const { return FPipe[0]; }
  // Called on the watcher thread at each signal; replaces the previous action.
  void OnSignal(std::function<void()> action);

private:
  void Watch(std::stop_token stop);

  std::atomic<int> FSignal{0};
  int FPipe[2] = {-1, -1};
  std::mutex FLock;
  std::function<void()> FAction;
  std::jthread FWatcher;
};

}  // namespace framvex::cli
