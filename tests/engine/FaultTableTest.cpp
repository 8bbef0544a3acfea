// What every fault leaves behind, on real conversions through the worker as the program runs
// them: a read-only folder, a folder named as the output, a full disk while encoding, merging
// or writing pictures, music or input vanishing, a cancel at each stage, and a killed process.
// After each: the run's result and message, no half-written output, nothing left in the
// temporary folder or hidden in the output folder, and the file that was there kept unless the
// run succeeded.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "EngineTestSupport.h"
#include "framvex/ConvertThread.h"
#include "framvex/util/MainThreadDispatcher.h"
#include "ImageTestSupport.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

namespace {

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};

struct TFolders {
  TTempDir Dir;
  std::string In() const { return Dir.File("in.gif"); }
  std::string Music() const { return Dir.File("tone.wav"); }
  std::string Out() const { return Dir.File("out/"); }
  std::string Temp() const { return Dir.File("temp/"); }
};

// A noisy animation: its video and pictures cannot be small.
void MakeNoisyGif(const std::string& fileName, int frames) {
  TGifLayout design = SolidAnimation(160, 120, frames, 4, 1);
  uint32_t seed = 11;
  for (TGifFrameLayout& frame : design.Frames) {
    for (uint8_t& p : frame.Pixels) {
      seed = seed * 1103515245u + 12345u;
      p = static_cast<uint8_t>((seed >> 16) % 8);
    }
  }
  MakeGif(fileName, design);
}

enum class TStage { None, Frame, Merge };

// What happens during the run, and where.
struct TFault {
  TStage At = TStage::None;
  int Frame = 0;                        // at this output frame (from 1) for TStage::Frame
  std::function<void(const TFolders&)> Do;  // on the rendering thread, or on a merge progress
  bool Cancel = false;
};

struct TRunReport {
  TRunResult Result = TRunResult::rrFailed;
  std::string Error;
};

class TFaultTarget : public IMessageTarget {
public:
  std::function<void(int percent)> OnProgress;
  void Post(const TMessage& message) override {
    if (message.Msg == WM_GIF_PROGRESS && OnProgress) OnProgress(static_cast<int>(message.LParam));
  }
};

// One run in this process, with the fault applied.
TRunReport RunOnce(const TFolders& f, TConvertFlagV task, TConvertMode mode, const TFault& fault) {
  TConfigFlagV config;
  config.TempDir = f.Temp();
  config.Mode = mode;
  TFaultTarget target;
  config.Handle = &target;
  TConvertThreadV* worker = nullptr;
  bool done = false;
  const auto apply = [&] {
    if (done) return;
    done = true;
    if (fault.Do) fault.Do(f);
    if (fault.Cancel) worker->Cancel();
  };
  if (fault.At == TStage::Frame) {
    config.CustomDraw = [&](TGPGraphics&, int, int, int frame, int) {
      if (frame >= fault.Frame) apply();
    };
  }
  if (fault.At == TStage::Merge) {
    // With music the second half of the bar is the merge.
    target.OnProgress = [&](int percent) {
      if (percent > 55) apply();
    };
  }
  TQueueDispatcher dispatcher;
  const TMainThreadDispatcherScope installed(&dispatcher);
  auto thread = std::make_unique<TConvertThreadV>(std::vector<TConvertFlagV>{task}, config);
  worker = thread.get();
  thread->Start();
  const TRunOutcome outcome = thread->WaitForEnd();
  return {outcome.Result, outcome.ErrorText};
}

// How a run in a child process differs from one in this process.
struct TChildRun {
  rlim_t FileBytes = 0;  // a file size limit (the full disk: root writes any folder, and a limit needs no mount)
  uid_t User = 0;        // 0: as this process; else the child runs as this user (and its group)
  bool Needed() const { return FileBytes > 0 || User != 0; }
};

// The same run in a child process.
TRunReport RunInChild(const TFolders& f, const TConvertFlagV& task, TConvertMode mode, const TFault& fault,
                      const TChildRun& child) {
  int out[2] = {-1, -1};
  if (::pipe(out) != 0) return {TRunResult::rrFailed, "no pipe"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    if (child.User != 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(child.User) != 0 || ::setuid(child.User) != 0))
      ::_exit(1);
    if (child.FileBytes > 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{child.FileBytes, child.FileBytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const TRunReport report = RunOnce(f, task, mode, fault);
    const std::string line = std::to_string(static_cast<int>(report.Result)) + "\n" + report.Error;
    (void)!::write(out[1], line.data(), line.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string line;
  char buffer[512];
  for (ssize_t n = 0; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  ::waitpid(pid, nullptr, 0);
  const size_t newline = line.find('\n');
  if (newline == std::string::npos) return {TRunResult::rrFailed, "the child wrote nothing"};
  return {static_cast<TRunResult>(std::stoi(line.substr(0, newline))), line.substr(newline + 1)};
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::is_directory(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool Hidden(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty() && n[0] == '.'; });
}

enum class TOut { Video, VideoWithMusic, Series };

// What the output place looks like before the run.
enum class TSetup {
  OldOutput,       // an output of that name exists
  OutputIsFolder,  // a folder has the output's name
  ReadOnlyFolder,  // an output exists in a folder the run may not write (run as another user under root)
};

struct TFaultCase {
  const char* Name;
  TOut Kind;
  TSetup Setup;
  TFault Fault;
  rlim_t FileBytes;  // 0: no limit
  TRunResult Result;
  const char* Says;  // a part of the run's message
};

void PrintTo(const TFaultCase& c, std::ostream* out) { *out << c.Name; }

const TFaultCase kFaultCases[] = {
    {"output folder read-only", TOut::Video, TSetup::ReadOnlyFolder, {}, 0, TRunResult::rrFailed, "Permission denied"},
    {"output path is a folder", TOut::Video, TSetup::OutputIsFolder, {}, 0, TRunResult::rrFailed, "Is a directory"},
    {"disk full while encoding", TOut::Video, TSetup::OldOutput, {}, 48 * 1024, TRunResult::rrFailed, "File too large"},
    {"disk full while merging the music", TOut::VideoWithMusic, TSetup::OldOutput, {}, 1, TRunResult::rrFailed,
     "File too large"},
    {"disk full while writing pictures", TOut::Series, TSetup::OldOutput, {}, 4 * 1024, TRunResult::rrFailed,
     "File too large"},
    {"music vanishes before the merge", TOut::VideoWithMusic, TSetup::OldOutput,
     {TStage::Frame, 10, [](const TFolders& f) { std::filesystem::remove(f.Music()); }, false}, 0,
     TRunResult::rrFailed, "tone.wav"},
    // The input is read whole before its first frame: the run goes on with what it read.
    {"input vanishes during the run", TOut::Video, TSetup::OldOutput,
     {TStage::Frame, 3, [](const TFolders& f) { std::filesystem::remove(f.In()); }, false}, 0,
     TRunResult::rrSucceeded, ""},
    {"input changes during the run", TOut::Video, TSetup::OldOutput,
     {TStage::Frame, 3, [](const TFolders& f) { testsupport::WriteFileBytes(f.In(), {'G', 'I', 'F'}); }, false}, 0,
     TRunResult::rrSucceeded, ""},
    {"cancel at the first frame", TOut::Video, TSetup::OldOutput, {TStage::Frame, 1, {}, true}, 0,
     TRunResult::rrCancelled, "User Cancel"},
    {"cancel mid-encode", TOut::Video, TSetup::OldOutput, {TStage::Frame, 10, {}, true}, 0, TRunResult::rrCancelled,
     "User Cancel"},
    {"cancel during the merge", TOut::VideoWithMusic, TSetup::OldOutput, {TStage::Merge, 0, {}, true}, 0,
     TRunResult::rrCancelled, "User Cancel"},
    {"cancel during a picture series", TOut::Series, TSetup::OldOutput, {TStage::Frame, 4, {}, true}, 0,
     TRunResult::rrCancelled, "User Cancel"},
};

// The uid and gid of "nobody": folder permissions bind it, as they do not bind root.
constexpr uid_t kUnprivilegedUser = 65534;

// Hands the test's folder to the unprivileged user; false when that user cannot reach it
// (a folder above it closed to others).
bool GiveToUnprivilegedUser(const TFolders& f) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(f.Dir.Path()))
    if (::lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedUser) != 0) return false;
  if (::chown(f.Dir.Path().c_str(), kUnprivilegedUser, kUnprivilegedUser) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedUser) == 0 && ::setuid(kUnprivilegedUser) == 0;
    ::_exit(dropped && ::access(f.In().c_str(), R_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class FaultTableCase : public ::testing::TestWithParam<TFaultCase> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, FaultTableCase, ::testing::ValuesIn(kFaultCases), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.Name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

TEST_P(FaultTableCase, EndsClearlyAndLeavesNothingHalfDone) {
  const TFaultCase& c = GetParam();
  TFolders f;
  MakeNoisyGif(f.In(), 20);
  MakeWav(f.Music(), 8.0, 44100, 2);
  std::filesystem::create_directories(f.Out());
  TConvertFlagV task;
  TConvertMode mode = cmVideo;
  std::string output;
  if (c.Kind == TOut::Series) {
    task = imagetest::SeriesTask(f.In(), f.Out(), gitPNG, "in_");
    mode = cmImageSerial;
    output = f.Out() + "in_01.png";
  } else {
    output = f.Out() + "in.avi";
    task = VideoTask(f.In(), output);
    if (c.Kind == TOut::VideoWithMusic) task.AudioFile = f.Music();
  }
  TChildRun child;
  switch (c.Setup) {
    case TSetup::OutputIsFolder: std::filesystem::create_directory(output); break;
    case TSetup::OldOutput: testsupport::WriteFileBytes(output, kOld); break;
    case TSetup::ReadOnlyFolder:
      testsupport::WriteFileBytes(output, kOld);
      std::filesystem::create_directories(f.Temp());
      if (::geteuid() == 0) {
        if (!GiveToUnprivilegedUser(f)) GTEST_SKIP() << "the unprivileged user cannot reach " << f.Dir.Path();
        child.User = kUnprivilegedUser;
      }
      std::filesystem::permissions(f.Out(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
      break;
  }
  if (c.FileBytes > 0) {
    child.FileBytes = c.FileBytes;
    if (c.Kind == TOut::VideoWithMusic) {
      // Room for the silent video, not for the video with its music.
      TFolders probe;
      MakeNoisyGif(probe.In(), 20);
      std::filesystem::create_directories(probe.Out());
      ASSERT_EQ(RunOnce(probe, VideoTask(probe.In(), probe.Out() + "v.avi"), cmVideo, {}).Result, TRunResult::rrSucceeded);
      child.FileBytes = std::filesystem::file_size(probe.Out() + "v.avi") + 16 * 1024;
    }
  }
  const TRunReport report = child.Needed() ? RunInChild(f, task, mode, c.Fault, child) : RunOnce(f, task, mode, c.Fault);
  EXPECT_EQ(report.Result, c.Result) << report.Error;
  EXPECT_NE(report.Error.find(c.Says), std::string::npos) << report.Error;
  if (c.Result == TRunResult::rrSucceeded) {
    EXPECT_EQ(report.Error, "");
    EXPECT_EQ(ProbeVideo(output, false).FrameCount, 20) << "every frame of the input as it was read";
  } else if (c.Setup == TSetup::OutputIsFolder) {
    EXPECT_TRUE(std::filesystem::is_directory(output));
  } else if (c.Kind != TOut::Series) {
    EXPECT_EQ(ReadFileBytes(output), kOld) << "the video that was there";
  }
  if (c.Setup == TSetup::ReadOnlyFolder) std::filesystem::permissions(f.Out(), std::filesystem::perms::owner_all);
  const std::vector<std::string> left = Entries(f.Out());
  EXPECT_FALSE(Hidden(left)) << ::testing::PrintToString(left);
  EXPECT_EQ(Entries(f.Temp()), std::vector<std::string>{}) << "the temporary folder";
  if (c.Kind == TOut::Series) {
    // Pictures that stay are whole, and from the first one on.
    int expected = 1;
    for (const std::string& name : left) {
      const std::string number = std::to_string(expected);
      if (name == "in_" + std::string(2 - std::min<size_t>(2, number.size()), '0') + number + ".png") ++expected;
    }
    EXPECT_EQ(static_cast<size_t>(expected - 1), left.size()) << ::testing::PrintToString(left);
  }
}

// A process killed in the middle of a conversion leaves its part file and lock; the next run of
// the same output is not disturbed by them and leaves nothing of either.
TEST(FaultTable, AKilledRunDoesNotDisturbTheNextOne) {
  TFolders f;
  MakeNoisyGif(f.In(), 20);
  std::filesystem::create_directories(f.Out());
  const std::string output = f.Out() + "in.avi";
  testsupport::WriteFileBytes(output, kOld);
  int ready[2] = {-1, -1};
  int hold[2] = {-1, -1};
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(hold[1]);
    TFault fault;
    fault.At = TStage::Frame;
    fault.Frame = 5;
    fault.Do = [&](const TFolders&) {
      (void)!::write(ready[1], "r", 1);
      char c = 0;
      (void)!::read(hold[0], &c, 1);  // never answered: the parent kills this process here
    };
    RunOnce(f, VideoTask(f.In(), output), cmVideo, fault);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(hold[0]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_TRUE(Hidden(Entries(f.Out()))) << "the killed run was writing";
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(ready[0]);
  ::close(hold[1]);

  EXPECT_EQ(ReadFileBytes(output), kOld);
  const TRunReport next = RunOnce(f, VideoTask(f.In(), output), cmVideo, {});
  EXPECT_EQ(next.Result, TRunResult::rrSucceeded) << next.Error;
  EXPECT_EQ(ProbeVideo(output, false).FrameCount, 20);
  EXPECT_EQ(Entries(f.Out()), std::vector<std::string>{"in.avi"});
}
