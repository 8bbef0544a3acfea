/*
 * Starts framvex-convert in a child process and lets a test watch, signal and reap it from the
 * parent. The child sends both output streams to one file, which the parent polls for text.
 * WaitForText and Wait can each reap the child; FEnded and FStatus remember it, because a pid can
 * be reaped only once and may later belong to another process. RunClient wraps the whole cycle
 * around a temporary file.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "TestSupport.h"

namespace testsupport {

namespace {

std::string ReadText(const std::string& fileName) {
  const std::vector<uint8_t> bytes = ReadFileBytes(fileName);
  return std::string(bytes.begin(), bytes.end());
}

// Shell convention: an exit with 3 stays 3, while an end by SIGKILL (9) gives 128 + 9 = 137.
int StatusCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

TCliProcess::TCliProcess(const std::vector<std::string>& args, const std::string& errorFile,
                         const std::vector<std::string>& environment)
    : FErrorFile(errorFile) {
  const std::string program = BinDir() + "/framvex-convert";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  FPid = ::fork();
  if (FPid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    // One open file serves both streams, so they share a write position and do not overwrite each
    // other.
    const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || err < 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(err, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // putenv keeps the pointer instead of copying, so the strings must live until execv.
    for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
}

TCliProcess::~TCliProcess() {
  if (FPid > 0 && !FEnded) {
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
  }
}

bool TCliProcess::WaitForText(const std::string& text, double timeoutSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ErrorText().find(text) != std::string::npos) return true;
    int status = 0;
    if (!FEnded && ::waitpid(FPid, &status, WNOHANG) == FPid) {
      FEnded = true;
      FStatus = StatusCode(status);
    }
    // The process may write the text and exit just after the search above, so the file is read
    // once more.
    if (FEnded) return ErrorText().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void TCliProcess::Signal(int signal) const {
  if (FPid > 0 && !FEnded) ::kill(FPid, signal);
}

int TCliProcess::Wait(double timeoutSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (!FEnded) {
    int status = 0;
    if (::waitpid(FPid, &status, WNOHANG) == FPid) {
      FEnded = true;
      FStatus = StatusCode(status);
      break;
    }
    // Checked after waitpid, so even a zero timeout notices a process that has already ended. On a
    // timeout the process keeps running and Wait may be called again.
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return FStatus;
}

std::string TCliProcess::ErrorText() const { return ReadText(FErrorFile); }

int RunClient(const std::vector<std::string>& args, std::string* text, const std::vector<std::string>& environment) {
  char name[] = "/tmp/framvex-cli-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd >= 0) ::close(fd);
  int status = -1;
  {
    // The inner scope ends the process before its file is unlinked, even after a timeout.
    TCliProcess process(args, name, environment);
    status = process.Wait(300);
    if (text) *text = process.ErrorText();
  }
  ::unlink(name);
  return status;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code a missing folder gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void MakeSlowGif(const std::string& fileName) {
  constexpr int kWidth = 320, kHeight = 240, kFrames = 4;
  TGifLayout design;
  design.Width = kWidth;
  design.Height = kHeight;
  design.GlobalPalette = TestPalette(256);
  // The fixed seed gives the same noise on every run; the mask keeps each index within the 256
  // colours.
  std::mt19937 random(7);
  for (int f = 0; f < kFrames; ++f) {
    TGifFrameLayout frame = SolidFrame(0, 0, kWidth, kHeight, 0, 100);
    for (uint8_t& pixel : frame.Pixels) pixel = static_cast<uint8_t>(random() & 0xFF);
    design.Frames.push_back(std::move(frame));
  }
  MakeGif(fileName, design);
}

std::vector<std::string> SlowVideoOptions() { return {"--loop-times", "300"}; }

}  // namespace testsupport
