#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>

#include "TestSupport.h"
#include "util/ThreadPool.h"

using namespace framvex;

TEST(ThreadPool, RunsEveryQueuedJobBeforeItGoes) {
  std::atomic<int> done{0};
  {
    TThreadPool pool("test", 3);
    for (int i = 0; i < 50; ++i) pool.Submit([&] { ++done; });
  }
  EXPECT_EQ(done.load(), 50);
}

TEST(ThreadPool, FirstFailureIsKeptTheRestDroppedAndTheOwnerWoken) {
  // One thread, held at a gate, so that the order of the jobs is known.
  std::mutex lock;
  std::condition_variable changed;
  bool open = false;
  std::atomic<int> wakes{0};
  std::atomic<int> ran{0};
  TThreadPool pool("test", 1, [&] { ++wakes; });
  pool.Submit([&] {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return open; });
    throw std::bad_alloc();
  });
  pool.Submit([&] { ++ran; });                                  // dropped after the failure
  pool.Submit([] { throw std::runtime_error("second"); });     // never runs
  {
    std::lock_guard guard(lock);
    open = true;
  }
  changed.notify_all();
  pool.Wait();
  EXPECT_TRUE(pool.Failed());
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_EQ(ran.load(), 0);
  EXPECT_THROW(pool.RethrowFailure(), std::bad_alloc);
  pool.Submit([&] { ++ran; });  // refused once failed
  pool.Wait();
  EXPECT_EQ(ran.load(), 0);
}

TEST(ThreadPool, TheFaultHookFailsTheJobsOfOnePoolOnly) {
  TThreadPool::SetFaultHook([](const std::string& name) {
    if (name == "victim") throw std::runtime_error("injected");
  });
  std::atomic<int> ran{0};
  TThreadPool victim("victim", 1);
  TThreadPool other("other", 1);
  auto job = [&] {
    TThreadPool::FaultPoint();
    ++ran;
  };
  victim.Submit(job);
  other.Submit(job);
  victim.Wait();
  other.Wait();
  TThreadPool::FaultPoint();  // off the pools' threads: nothing happens
  TThreadPool::SetFaultHook(nullptr);
  EXPECT_EQ(ran.load(), 1);
  EXPECT_TRUE(victim.Failed());
  EXPECT_FALSE(other.Failed());
  EXPECT_NO_THROW(other.RethrowFailure());
}

// Threads that work ahead of the encoder yield to it; the others keep the process's priority.
TEST(ThreadPool, BackgroundThreadsRunAtALowerPriority) {
  const int own = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  auto niceOfAJob = [](TThreadPriority priority) {
    std::atomic<int> seen{-100};
    {
      TThreadPool pool("priority", 1, {}, priority);
      pool.Submit([&seen] { seen = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); });
    }
    return seen.load();
  };
  EXPECT_EQ(niceOfAJob(TThreadPriority::Normal), own);
  EXPECT_EQ(niceOfAJob(TThreadPriority::Background), std::max(own, 10));
  // The thread that made the pools is untouched.
  EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), own);
}

// In a child: room for a few thread stacks only, then a pool of far more threads. Before, the
// threads already started were destroyed joinable and std::terminate ended the process.
[[noreturn]] void StartTooManyThreads() {
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = room;
  ::setrlimit(RLIMIT_AS, &limit);
  try {
    TThreadPool pool("test", 200);
  } catch (const std::bad_alloc&) {
    std::_Exit(7);
  }
  std::_Exit(0);
}

TEST(ThreadPool, AThreadThatCannotStartIsOutOfMemoryNotTheEndOfTheProcess) {
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "an address-space limit starves the sanitizer";
  EXPECT_EXIT(StartTooManyThreads(), ::testing::ExitedWithCode(7), "");
}
