#include "CliInterrupt.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <ctime>

namespace framvex::cli {

namespace {

sigset_t CancelSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

TCliInterrupt::TCliInterrupt() {
  const sigset_t set = CancelSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0) FPipe[0] = FPipe[1] = -1;
  FWatcher = std::jthread([this](std::stop_token stop) { Watch(stop); });
}

TCliInterrupt::~TCliInterrupt() {
  FWatcher.request_stop();
  // Wakes the watcher now rather than at its next tick; it takes the signal as the end.
  if (FWatcher.joinable()) {
    pthread_kill(FWatcher.native_handle(), SIGTERM);
    FWatcher.join();
  }
  for (int fd : FPipe)
    if (fd >= 0) ::close(fd);
}

void TCliInterrupt::OnSignal(std::function<void()> action) {
  std::lock_guard guard(FLock);
  FAction = std::move(action);
}

void TCliInterrupt::Watch(std::stop_token stop) {
  const sigset_t set = CancelSignals();
  // A short wait, so that the watcher notices the end of the program without a signal.
  const timespec tick{0, 100 * 1000 * 1000};
  while (!stop.stop_requested()) {
    const int signal = sigtimedwait(&set, nullptr, &tick);
    if (signal <= 0 || stop.stop_requested()) continue;
    FSignal = signal;
    if (FPipe[1] >= 0) {
      const char byte = 1;
      [[maybe_unused]] const ssize_t written = ::write(FPipe[1], &byte, 1);
    }
    std::lock_guard guard(FLock);
    if (FAction) FAction();
  }
}

}  // namespace framvex::cli
