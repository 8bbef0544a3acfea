/*
 * Turns SIGINT, SIGTERM and SIGHUP into events on a watcher thread. The constructor blocks them
 * and opens a signalfd, and Watch polls it beside a stop descriptor. A signal is recorded, then
 * raises the wake descriptor, then runs the action set through OnSignal. The destructor raises the
 * stop descriptor and joins before closing what the thread polls.
 */
#include "framvex/CancelSignals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "framvex/util/Errors.h"

namespace framvex {

namespace {

sigset_t CancelSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

void Raise(int fd) {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

}  // namespace

TCancelSignals::TCancelSignals() {
  const sigset_t set = CancelSet();
  // Blocked before the watcher starts, so that it inherits the mask. Threads already running keep
  // theirs and could still take these signals the default way.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  FSignalFd = ::signalfd(-1, &set, SFD_CLOEXEC);
  // Both stay readable once raised: nobody reads them.
  FWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  FStopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FSignalFd < 0 || FWakeFd < 0 || FStopFd < 0) {
    for (int fd : {FSignalFd, FWakeFd, FStopFd})
      if (fd >= 0) ::close(fd);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    RaiseError("Cannot watch for Ctrl-C and SIGTERM: out of file handles");
  }
  FWatcher = std::thread([this] { Watch(); });
}

TCancelSignals::~TCancelSignals() {
  Raise(FStopFd);
  FWatcher.join();
  for (int fd : {FSignalFd, FWakeFd, FStopFd}) ::close(fd);
}

void TCancelSignals::OnSignal(std::function<void()> action) {
  std::lock_guard guard(FLock);
  FAction = std::move(action);
}

void TCancelSignals::Watch() {
  for (;;) {
    pollfd fds[2] = {{FSignalFd, POLLIN, 0}, {FStopFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    signalfd_siginfo info{};
    if (::read(FSignalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    int none = 0;
    // Stored only over 0: after SIGINT (2) a SIGTERM (15) leaves 2, though the action runs again.
    FSignal.compare_exchange_strong(none, static_cast<int>(info.ssi_signo));
    Raise(FWakeFd);
    std::lock_guard guard(FLock);
    if (FAction) FAction();
  }
}

}  // namespace framvex
