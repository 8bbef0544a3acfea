/*
 * Holds small helpers to fixed tables and short scenarios: rounding, image type detection,
 * progress arithmetic, file name parts, the main-thread dispatcher and the log. Tests that need
 * files build them in a temporary directory and look at what is on disk afterwards. The dispatcher
 * pointer is shared between threads and outlives a test, so the test that sets it clears it again
 * at its end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "TestSupport.h"
#include "util/FileUtils.h"
#include "util/Log.h"
#include "util/MainThreadDispatcher.h"
#include "util/Rounding.h"

using namespace framvex;

TEST(Rounding, HalvesGoToEven) {
  struct Case { double in; double out; } cases[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.25, 1}, {37.5, 38}, {-2.5, -2}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  // Multiples of four stay as they are and other values go up to the next one: 101 gives 104, 0
  // stays 0. The last two rows both end at 2147483648, one past INT_MAX, so the result has to be
  // wider than an int.
  struct Side { int64_t in; int64_t out; } sides[] = {
      {100, 100}, {101, 104}, {1, 4}, {0, 0}, {103, 104}, {INT_MAX - 1, int64_t{INT_MAX} + 1}, {INT_MAX, int64_t{INT_MAX} + 1}};
  for (const auto& s : sides) EXPECT_EQ(RoundUp4(s.in), s.out) << s.in;
}

TEST(ImageType, ByContentNotName) {
  testsupport::TTempDir dir;
  // Every extension here disagrees with the bytes under it, so a lookup by name fails the row.
  // Plain text and an empty file count as unknown, and so does a path that does not exist.
  struct Case { const char* name; std::vector<uint8_t> bytes; int kind; } cases[] = {
      {"a.png", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, ikGIF},
      {"b.gif", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, ikPNG},
      {"c.bmp", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0}, ikJPEG},
      {"d.jpg", {'B', 'M', 0, 0, 0, 0, 0, 0}, ikBMP},
      {"e.gif", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o'}, ikUnknown},
      {"f.gif", {}, ikUnknown},
  };
  for (const auto& c : cases) {
    testsupport::WriteFileBytes(dir.File(c.name), c.bytes);
    EXPECT_EQ(ImageType(dir.File(c.name)), c.kind) << c.name;
  }
  EXPECT_EQ(ImageType(dir.File("missing.gif")), ikUnknown);
}

TEST(TotalProgress, SpreadsStepsEvenly) {
  EXPECT_EQ(TotalProgress(50, 0, 1), 50);
  EXPECT_EQ(TotalProgress(100, 0, 2), 50);
  // Steps count from 0 and each owns an equal share of 100: the start of step 1 of 2 is the same
  // 50 at which step 0 ends.
  EXPECT_EQ(TotalProgress(0, 1, 2), 50);
  EXPECT_EQ(TotalProgress(100, 1, 2), 100);
}

TEST(FileNames, Parts) {
  EXPECT_EQ(PureFileName("/a/b/anim.x.gif"), "anim.x");
  // The dot sits in the folder's name, so it must not be taken for the start of an extension.
  EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
  EXPECT_EQ(ExtractFilePath("/a/b/c.avi"), "/a/b/");
  EXPECT_EQ(AddDirChar("/a"), "/a/");
}

TEST(MainThreadDispatcher, ServesUntilDoneWithoutATimerAndTheScopePutsThePreviousBack) {
  TQueueDispatcher outer, inner;
  SetMainThreadDispatcher(&outer);
  {
    const TMainThreadDispatcherScope installed(&inner);
    EXPECT_EQ(MainThreadDispatcher(), &inner);
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> done{false};
    std::thread::id ranOn;
    std::thread worker([&] {
      RunOnMainThread([&] { ranOn = std::this_thread::get_id(); });
      // Long enough that a polling wait would have looked many times; only the Wake ends it.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // Set before the wake: the woken loop asks its condition again, and on a false answer it
      // would go back to waiting with no further wake to come.
      done = true;
      WakeMainThread();
    });
    int asked = 0;
    inner.ServeUntil([&] {
      ++asked;
      return done.load();
    });
    worker.join();
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_LE(asked, 3) << "asked after the call and after the Wake, not on a timer";
  }
  EXPECT_EQ(MainThreadDispatcher(), &outer);
  try {
    // Unwinding destroys the scope object before the handler is entered, and that alone has to put
    // the outer dispatcher back.
    const TMainThreadDispatcherScope installed(&inner);
    throw std::runtime_error("left by an exception");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(MainThreadDispatcher(), &outer);
  SetMainThreadDispatcher(nullptr);
}

// The log only ever appends to a file (or the null device): a Log.txt that is a link to a
// device, or a named pipe nobody reads, takes no line and does not hold the program up.
TEST(Log, WritesOnlyIntoAFile) {
  using testsupport::TNodeKind;
  struct Case {
    const char* name;
    std::optional<TNodeKind> node;  // none: a regular file
    bool takesLines;
  } cases[] = {
      {"a file", std::nullopt, true},
      {"a named pipe nobody reads", TNodeKind::nkFifo, false},
      {"a link to a character device", TNodeKind::nkZeroDevice, false},
      {"a link to the null device", TNodeKind::nkNullDevice, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TTempDir dir;
    const std::string node = dir.File("node"), log = dir.File("Log.txt");
    if (c.node) {
      if (!testsupport::MakeNode(node, *c.node)) continue;  // device nodes need root
      ASSERT_EQ(::symlink(node.c_str(), log.c_str()), 0);
    }
    struct stat before {};
    const bool existed = ::lstat(node.c_str(), &before) == 0;
    // The log object is a temporary, destroyed at the end of this statement, so the file is read
    // only after its destructor has run.
    TLog(log, "MX_Tolbex_Test_Log").LogMsg("a line");
    if (c.takesLines) {
      const auto bytes = testsupport::ReadFileBytes(log);
      EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("a line"), std::string::npos);
    } else {
      struct stat after {};
      ASSERT_TRUE(existed);
      ASSERT_EQ(::lstat(node.c_str(), &after), 0);
      // An unchanged file type and device number show that the node was not replaced by a regular
      // file. The check looks at the node itself, not at the link that leads to it.
      EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
      EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
  }
}
