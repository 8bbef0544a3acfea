#pragma once
// Ctrl-C, SIGTERM and SIGHUP as a request to cancel instead of an end without a word: a run in
// progress ends as a cancelled run does, its unfinished files removed, and the program exits
// with 128 + the signal's number, as shells expect of a program stopped by it.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include "framvex/FramvexExport.h"

namespace framvex {

class TCancelSignals {
public:
  // Create before any other thread: the signals are blocked here and so in every thread started
  // later, and one watcher thread takes them. They stay blocked after the object is gone.
  FRAMVEX_API TCancelSignals();
  FRAMVEX_API ~TCancelSignals();
  TCancelSignals(const TCancelSignals&) = delete;
  TCancelSignals& operator=(const TCancelSignals&) = delete;

  bool Requested() const { return FSignal.load() != 0; }
  // The first signal that came; 0 when none did.
  int Signal() const { return FSignal.load(); }
  // Readable once a signal came: lets a blocked read of an answer wake up.
  int WakeFd() const { return FWakeFd; }
  // Called on the watcher thread at each signal; replaces the previous action. Once it has
  // returned, the previous action neither runs nor will run.
  FRAMVEX_API void OnSignal(std::function<void()> action);

private:
  void Watch();

  std::atomic<int> FSignal{0};
  int FSignalFd = -1;
  int FWakeFd = -1;
  int FStopFd = -1;
  std::mutex FLock;
  std::function<void()> FAction;
  std::thread FWatcher;
};

}  // namespace framvex
