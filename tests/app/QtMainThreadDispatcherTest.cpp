// The program's dispatcher over Qt's event loop: the worker's calls run on the main thread, and
// a project freeing its worker serves them without a timer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "AppTestSupport.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "QtMainThreadDispatcher.h"
#include "TestSupport.h"

namespace tolbex {
namespace {

// A dispatcher is installed for the length of each test, and a second thread hands it calls while
// the main thread waits. The first test drives that wait directly through ServeUntil; the second
// reaches it by destroying a project whose worker still has a question to ask.
TEST(QtMainThreadDispatcher, RunsCallsOnTheMainThreadAndWakesItsWait) {
  apptest::EnsureQtCore();
  TQtMainThreadDispatcher dispatcher;
  const framvex::TMainThreadDispatcherScope installed(&dispatcher);
  const auto mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  std::string carried;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    framvex::RunOnMainThread([&] { ranOn = std::this_thread::get_id(); });
    try {
      // The exception is thrown on the main thread but must arrive in the worker that made the
      // call.
      framvex::RunOnMainThread([] { throw std::runtime_error("asked and refused"); });
    } catch (const std::runtime_error& e) {
      carried = e.what();
    }
    // Leaves the main thread idle for a while: a wait that polled on a short timer would push
    // asked past its limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Set before the wake-up, or the condition could be asked too early and the wait resume.
    done = true;
    framvex::WakeMainThread();
  });
  int asked = 0;
  dispatcher.ServeUntil([&] {
    ++asked;
    return done.load();
  });
  // Joining first makes the worker's plain variables readable here.
  worker.join();
  EXPECT_EQ(ranOn, mainThread);
  EXPECT_EQ(carried, "asked and refused");
  EXPECT_LE(asked, 6) << "asked after events, not on a timer";
}

TEST(QtMainThreadDispatcher, FreeingTheWorkerServesItsOverwriteQuestion) {
  apptest::EnsureQtCore();
  TQtMainThreadDispatcher dispatcher;
  const framvex::TMainThreadDispatcherScope installed(&dispatcher);
  testsupport::TTempDir dir;
  std::filesystem::create_directories(dir.File("lib"));
  TGSConfig config;
  auto proj = std::make_unique<TGSProj>(config, TRunFolders{dir.File("temp/"), dir.File("lib/")});
  proj->UseInputFolder = true;
  apptest::WriteAnimatedGif(dir.File("a.gif"), 16, 16, 2);
  proj->AddFile(dir.File("a.gif"));
  apptest::WriteText(dir.File("a.avi"), "the user's own file");
  std::thread::id askedOn;
  proj->StartConversion(nullptr, false, nullptr, [&](const std::string&) {
    askedOn = std::this_thread::get_id();
    return framvex::owNo;
  });
  // The worker's question needs this thread, so a destructor that merely joined would deadlock.
  proj.reset();
  EXPECT_EQ(askedOn, std::this_thread::get_id());
  EXPECT_EQ(apptest::ReadText(dir.File("a.avi")), "the user's own file");
}

}  // namespace
}  // namespace tolbex
