// What a conversion does to the file it writes: the rule every output follows (mode, links,
// read-only files), the names its messages give, and two conversions reaching one output.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <latch>
#include <mutex>

#include "ConvertThread.h"
#include "EngineTestSupport.h"
#include "Gif2Video.h"
#include "ImageTestSupport.h"
#include "StaleParts.h"
#include "TestSupport.h"
#include "VideoProbe.h"
#include "util/Errors.h"
#include "util/FileReplace.h"
#include "util/MainThreadDispatcher.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

namespace {

// 4 frames of 0.1 s last 0.4 s, which is 10 frames at 25 per second.
constexpr int kVideoFrames = 10;  // SolidAnimation(.., 4 frames, 10 cs) at 25 fps

std::string Text(const std::string& fileName) {
  const auto bytes = ReadFileBytes(fileName);
  return std::string(bytes.begin(), bytes.end());
}

// Follows links, so a link reports the mode of its target. The mask drops the file type bits, and
// a file that cannot be read gives 0 from the cleared struct.
mode_t ModeOf(const std::string& fileName) {
  struct stat st {};
  ::stat(fileName.c_str(), &st);
  return st.st_mode & 07777;
}

bool HasHiddenName(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (!name.empty() && name[0] == '.') return true;
  return false;
}

// Runs Child in a forked process and hands back the line it wrote.
template <typename TChild>
std::string InChild(TChild child) {
  int out[2] = {-1, -1};
  if (::pipe(out) != 0) return "no pipe";
  // Limits and signal settings that the child changes end with it and do not touch the test
  // process. It leaves through _exit, so the exit handlers and buffered output copied from the
  // parent are not run a second time.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    const std::string line = child();
    (void)!::write(out[1], line.data(), line.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string line;
  char buffer[256];
  // Reads until end of file, which comes only when no write end is open; that is why the parent
  // closed its own first. Reading before waitpid also keeps a child with a long line from blocking
  // on a full pipe. A child that dies before writing gives "".
  for (ssize_t n = 0; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return line;
}

}  // namespace

TEST(OutputFiles, VideosFollowTheRuleOfEveryOutput) {
  enum TBefore { bNothing, bFile, bLink };
  struct Case {
    const char* name;
    TBefore before;
    mode_t oldMode;
    mode_t folderMode;  // 0: left as it is
    const char* error;  // after "Cannot write "<output>": "; null: converted
    std::string title = "a.avi";
  } cases[] = {
      {"new output", bNothing, 0, 0, nullptr},
      // Its part file's name used to be too long for the folder.
      {"the longest name the folder takes", bNothing, 0, 0, nullptr, std::string(251, 'n') + ".avi"},
      {"mode 0640 kept", bFile, 0640, 0, nullptr},
      {"link stays a link and its target gets the video", bLink, 0644, 0, nullptr},
      {"read-only video refused before encoding", bFile, 0444, 0, "Permission denied"},
      {"read-only video behind a link refused", bLink, 0400, 0, "Permission denied"},
      {"read-only folder names the output", bNothing, 0, 0555, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.folderMode != 0 && ::geteuid() == 0) {
      std::cout << "  (root writes any folder: case \"" << c.name << "\" not run)\n";
      continue;
    }
    TTempDir dir;
    MakeGif(dir.File("a.gif"), SolidAnimation(32, 24, 4, 10, 1));
    std::filesystem::create_directories(dir.File("out"));
    std::filesystem::create_directories(dir.File("real"));
    const std::string output = dir.File("out/" + c.title);
    const std::string real = c.before == bLink ? dir.File("real/a.avi") : output;
    if (c.before != bNothing) {
      testsupport::WriteFileBytes(real, {'o', 'l', 'd'});
      ::chmod(real.c_str(), c.oldMode);
    }
    if (c.before == bLink) {
      ASSERT_EQ(::symlink(real.c_str(), output.c_str()), 0);
    }
    if (c.folderMode != 0) ::chmod(dir.File("out").c_str(), c.folderMode);
    const std::vector<std::string> outBefore = dir.List();

    std::atomic<int> drawn{0};
    TConfigFlagV config;
    config.TempDir = dir.File("temp/");
    config.CustomDraw = [&](TGPGraphics&, int, int, int, int) { ++drawn; };
    const std::string error = ConvertVideo(VideoTask(dir.File("a.gif"), output), config);
    ::chmod(dir.File("out").c_str(), 0755);

    if (c.error) {
      EXPECT_EQ(error, "Cannot write \"" + output + "\": " + c.error);
      EXPECT_EQ(drawn, 0) << "frames were encoded for an output that cannot be written";
      if (c.before != bNothing) {
        EXPECT_EQ(Text(real), "old");
      }
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(ProbeVideo(real, false).FrameCount, kVideoFrames);
    }
    if (c.before != bNothing) {
      EXPECT_EQ(ModeOf(real), c.oldMode);
    }
    struct stat st {};
    EXPECT_EQ(::lstat(output.c_str(), &st) == 0 && S_ISLNK(st.st_mode), c.before == bLink);
    EXPECT_FALSE(HasHiddenName(imagetest::FolderNames(dir.File("out"))));
    EXPECT_FALSE(HasHiddenName(imagetest::FolderNames(dir.File("real"))));
    ::chmod(real.c_str(), 0644);
  }
}

// Failures while the video is made name the user's output, never the hidden file it is built
// in, and leave what was there: a folder no file can be made in, and a disk that fills up
// (a file size limit in a child process stands in for the full disk).
TEST(OutputFiles, FailuresNameTheOutputAndKeepWhatWasThere) {
  TTempDir dir;
  TGifLayout big = SolidAnimation(320, 240, 40, 4, 1);
  // A fixed seed gives the same noise on each run.
  uint32_t seed = 7;
  for (TGifFrameLayout& frame : big.Frames) {
    for (uint8_t& p : frame.Pixels) {
      seed = seed * 1103515245u + 12345u;
      // Takes the upper bits, since the low bits of such a generator repeat after a few steps; % 8
      // keeps the indices in 0 to 7.
      p = static_cast<uint8_t>((seed >> 16) % 8);  // noise: the video cannot be small
    }
  }
  MakeGif(dir.File("big.gif"), big);
  {
    // The folder exists, but the kernel lets nobody create a file in it.
    const std::string error = ConvertVideo(VideoTask(dir.File("big.gif"), "/proc/self/a.avi"), TConfigFlagV{});
    // rfind from position 0 tests for a prefix; the system's reason after it is left open.
    EXPECT_EQ(error.rfind("Cannot write \"/proc/self/a.avi\": ", 0), 0u) << error;
    EXPECT_EQ(error.find(".part"), std::string::npos) << error;
  }

  const std::string output = dir.File("full.avi");
  testsupport::WriteFileBytes(output, {'o', 'l', 'd'});
  const std::string error = InChild([&] {
    // By default this signal kills the process at the limit. Ignored, it lets the write fail with
    // an error the conversion can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // 65536 bytes for each file written, not for all together. A lowered hard limit cannot be
    // raised again without privileges, one more reason for the child process.
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TConfigFlagV config;
    config.TempDir = dir.File("temp/");
    return ConvertVideo(VideoTask(dir.File("big.gif"), output), config);
  });
  EXPECT_NE(error, "") << "the video fitted under the limit";
  EXPECT_NE(error.find("\"" + output + "\""), std::string::npos) << error;
  EXPECT_EQ(error.find(".part"), std::string::npos) << error;
  EXPECT_EQ(Text(output), "old");
  EXPECT_FALSE(HasHiddenName(dir.List()));
}

// A second conversion reaching an output that another one is writing fails at once, naming the
// output; the first one goes on and makes its whole result. In this process (each conversion
// has its own open file) and from another process alike.
TEST(OutputFiles, SecondConversionOfOneOutputFailsAndTheFirstGoesOn) {
  enum TWho { wVideo, wVideoThroughLink, wSeries, wOtherProcess };
  struct Case {
    const char* name;
    TWho who;
  } cases[] = {
      {"video", wVideo},
      {"video reached through a link", wVideoThroughLink},
      {"picture series", wSeries},
      {"video held by another process", wOtherProcess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    MakeGif(dir.File("a.gif"), SolidAnimation(32, 24, 4, 10, 1));
    const std::string output = dir.File("a.avi");
    const bool series = c.who == wSeries;
    const TConvertFlagV firstTask = series ? imagetest::SeriesTask(dir.File("a.gif"), dir.File("pics/"), gitPNG, "a_")
                                           : VideoTask(dir.File("a.gif"), output);
    TConvertFlagV secondTask = firstTask;
    if (c.who == wVideoThroughLink) {
      testsupport::WriteFileBytes(output, {'o', 'l', 'd'});
      ASSERT_EQ(::symlink(output.c_str(), dir.File("link.avi").c_str()), 0);
      secondTask.OutputPath = dir.File("link.avi");
    }

    if (c.who == wOtherProcess) {
      int ready[2] = {-1, -1}, release[2] = {-1, -1};
      ASSERT_EQ(::pipe(ready), 0);
      ASSERT_EQ(::pipe(release), 0);
      const pid_t child = ::fork();
      if (child == 0) {
        char byte = 0;
        try {
          const auto lock = LockOutputFile(WriteTarget(output).WorkName, output);
          byte = 1;
          (void)!::write(ready[1], &byte, 1);
          (void)!::read(release[0], &byte, 1);
        } catch (...) {
          (void)!::write(ready[1], &byte, 1);
        }
        ::_exit(0);
      }
      char byte = 0;
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);
      ASSERT_EQ(byte, 1);
      EXPECT_EQ(ConvertVideo(secondTask, TConfigFlagV{}), "Cannot write \"" + output + "\": another conversion is writing it");
      EXPECT_FALSE(std::filesystem::exists(output));
      (void)!::write(release[1], &byte, 1);
      int status = 0;
      ::waitpid(child, &status, 0);
      for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
      EXPECT_EQ(ConvertVideo(secondTask, TConfigFlagV{}), "") << "the lock outlived its holder";
      EXPECT_EQ(ProbeVideo(output, false).FrameCount, kVideoFrames);
      EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.avi", "a.gif"}));
      continue;
    }

    // The first run stops in its painter at its first frame, holding the output, until the
    // second one has tried.
    std::mutex lock;
    std::condition_variable changed;
    bool firstDrawing = false;
    std::latch secondTried(1);
    struct TNotifyingTarget : TRecordingTarget {
      std::mutex* Lock = nullptr;
      std::condition_variable* Changed = nullptr;
      void Post(const TMessage& message) override {
        TRecordingTarget::Post(message);
        std::lock_guard guard(*Lock);
        Changed->notify_all();
      }
    } target;
    target.Lock = &lock;
    target.Changed = &changed;
    TConfigFlagV config;
    config.Handle = &target;
    config.Mode = series ? cmImageSerial : cmVideo;
    config.TempDir = dir.File("temp/");
    config.CustomDraw = [&](TGPGraphics&, int, int, int frame, int) {
      if (frame != 0) return;
      {
        std::lock_guard guard(lock);
        firstDrawing = true;
      }
      changed.notify_all();
      secondTried.wait();
    };
    TQueueDispatcher dispatcher;
    const TMainThreadDispatcherScope installed(&dispatcher);
    TConvertThreadV first({firstTask}, config);
    first.Start();
    {
      // Until it draws, or has ended without drawing (then the checks below say why).
      std::unique_lock wait(lock);
      changed.wait(wait, [&] { return firstDrawing || !target.Of(WM_GIF_ERROR).empty() || !target.Of(WM_GIF_FINISH).empty(); });
    }
    if (series) {
      EXPECT_EQ(imagetest::RunGifSeries(secondTask),
                "Cannot write the pictures \"" + dir.File("pics/") + "a_*.png\": another conversion is writing them");
    } else {
      EXPECT_EQ(ConvertVideo(secondTask, TConfigFlagV{}),
                "Cannot write \"" + secondTask.OutputPath + "\": another conversion is writing it");
    }
    secondTried.count_down();
    const TRunOutcome outcome = first.WaitForEnd();
    EXPECT_EQ(outcome.Result, TRunResult::rrSucceeded) << outcome.ErrorText;
    if (series) {
      EXPECT_EQ(imagetest::FolderNames(dir.File("pics")), (std::vector<std::string>{"a_1.png", "a_2.png", "a_3.png", "a_4.png"}));
    } else {
      EXPECT_EQ(ProbeVideo(output, false).FrameCount, kVideoFrames);
      EXPECT_FALSE(HasHiddenName(dir.List()));
    }
  }
}
