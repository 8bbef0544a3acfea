#include "Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <utility>

namespace framvex {

TLog::TLog(std::string fileName, std::string mutexName)
    : FFileName(std::move(fileName)), FMutexName(std::move(mutexName)) {}

void TLog::LogMsg(const std::string& text) { AppendLine(text); }

void TLog::LogTimeMsg(const std::string& text) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // The part within the current second: 1700000000123 ms since the epoch leaves 123.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[64] = {};
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  AppendLine(stamp + text);
}

void TLog::AppendLine(const std::string& line) {
  std::lock_guard guard(FLock);
  // Opened per line so that rotation by another process and a deleted file are both harmless.
  // Non-blocking: a named pipe nobody reads must not hold the program up.
  const int fd = ::open(FFileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) return;  // a log that cannot be written must never stop a conversion
  // Lines go only into a file (or the null device): never into a disk, a terminal or a pipe a
  // link named Log.txt leads to.
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  const bool nullDevice = S_ISCHR(info.st_mode) && major(info.st_rdev) == 1 && minor(info.st_rdev) == 3;
  if (!known || !(S_ISREG(info.st_mode) || nullDevice)) {
    ::close(fd);
    return;
  }
  ::flock(fd, LOCK_EX);
  const std::string data = line + "\n";
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::flock(fd, LOCK_UN);
  ::close(fd);
}

namespace {
std::mutex& GlobalLogLock() {
  static std::mutex lock;
  return lock;
}
std::shared_ptr<TLog>& GlobalLog() {
  static std::shared_ptr<TLog> log;
  return log;
}
}  // namespace

std::shared_ptr<TLog> LogObj() {
  std::lock_guard guard(GlobalLogLock());
  return GlobalLog();
}

void SetLogObj(std::shared_ptr<TLog> log) {
  std::lock_guard guard(GlobalLogLock());
  GlobalLog() = std::move(log);
}

std::shared_ptr<TLog> ReleaseLogObj() {
  std::lock_guard guard(GlobalLogLock());
  // Empties the global and hands its reference to the caller in one locked step.
  return std::exchange(GlobalLog(), nullptr);
}

void MsgOut(const std::string& text) {
  if (const std::shared_ptr<TLog> log = LogObj()) log->LogMsg(text);
}

}  // namespace framvex
