#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include "framvex/FramvexExport.h"

namespace framvex {

class TLog;

// A thread whose body is SafeExecute; an exception escaping it reaches DoThreadError as text.
// The owner starts it, may ask it to terminate, and joins it by destroying it or with WaitFor.
class FRAMVEX_API TSafeThread {
public:
  // An error escaping the body is logged to the process's log.
  TSafeThread() = default;
  // ... or to this one; none: not logged. A thread that works for a run logs where the run does.
  explicit TSafeThread(std::shared_ptr<TLog> errorLog) : FErrorLog(std::move(errorLog)) {}
  TSafeThread(const TSafeThread&) = delete;
  TSafeThread& operator=(const TSafeThread&) = delete;
  virtual ~TSafeThread();

  void Start();
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated.load(); }
  bool Finished() const { return FFinished.load(); }
  bool Started() const { return FStarted.load(); }
  // Joins the thread. Whoever calls this on the main thread must make sure the thread needs no
  // main-thread call meanwhile (or serve the dispatcher until Finished first).
  void WaitFor();

protected:
  virtual void SafeExecute() = 0;
  virtual void DoThreadError(const std::string& message);

private:
  FRAMVEX_HIDDEN void Run();

  std::optional<std::shared_ptr<TLog>> FErrorLog;
  std::thread FThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FStarted{false};
};

}  // namespace framvex
