#pragma once
// Threads that run queued jobs for one owner, with one failure policy for every helper thread.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace framvex {

// Nothing a job throws escapes its thread (std::bad_alloc included): the first failure is kept,
// the jobs still queued are dropped, OnFailure is called on the failing thread (so that the
// owner's waits wake up and look at Failed), and the owner rethrows the failure on its own
// thread with RethrowFailure.
// Background: threads that work ahead of a consumer (decoding and composing frames for the
// encoder) yield the cores to it when there are too few for both; they still get the cores
// the consumer leaves while it waits for them.
enum class TThreadPriority { Normal, Background };

class TThreadPool {
public:
  using TJob = std::function<void()>;

  // Name tells the pools apart in the test hook.
  TThreadPool(std::string name, int threads, std::function<void()> onFailure = {},
              TThreadPriority priority = TThreadPriority::Normal);
  // Runs the jobs still queued (none after a failure or DropQueued), then joins the threads.
  ~TThreadPool();
  TThreadPool(const TThreadPool&) = delete;
  TThreadPool& operator=(const TThreadPool&) = delete;

  void Submit(TJob job);
  void DropQueued();
  // Blocks until no job is queued or running.
  void Wait();
  bool Failed() const;
  // Rethrows the kept failure, if any.
  void RethrowFailure() const;

  // For tests: jobs call FaultPoint where a real failure would strike (before allocating a
  // frame, say); on a pool's thread it calls the hook with the pool's name, and what the hook
  // throws is that job's failure. An empty hook removes it.
  static void SetFaultHook(std::function<void(const std::string& poolName)> hook);
  static void FaultPoint();

private:
  void Run(TThreadPriority priority);

  void StopThreads();

  std::string FName;
  std::function<void()> FOnFailure;
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TJob> FQueue;
  int FRunning = 0;
  bool FStopping = false;
  std::exception_ptr FFailure;
  std::vector<std::thread> FThreads;
};

}  // namespace framvex
