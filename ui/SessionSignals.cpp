/*
 * Carries SIGTERM, SIGINT and SIGHUP from a signal handler to a callback in the event loop. The
 * handler writes one byte to a pipe, and the notifier then has Read empty it and report the first
 * signal. Handlers reach the pipe through a global, so only one object may exist at a time.
 */
#include "SessionSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include <QtCore/QSocketNotifier>

namespace tolbex {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int gPipe[2] = {-1, -1};

void RestoreDefaults() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

void OnSignalArrived(int signal) {
  // write may change errno, which the interrupted code may be about to check.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &number, 1);
  errno = saved;
}

}  // namespace

TSessionSignals::TSessionSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), FOnSignal(std::move(onSignal)) {
  if (gPipe[0] >= 0) throw std::logic_error("one TSessionSignals at a time");
  // O_NONBLOCK lets the loop in Read end on an empty pipe, and keeps the handler from hanging on a
  // full one.
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("Cannot watch for SIGTERM: no pipe");
  FNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { Read(); });
  struct sigaction action {};
  action.sa_handler = OnSignalArrived;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

TSessionSignals::~TSessionSignals() {
  // The handlers go before the pipe does, so that later signals do not write to a closed
  // descriptor.
  RestoreDefaults();
  FNotifier->setEnabled(false);
  for (int& fd : gPipe) {
    ::close(fd);
    fd = -1;
  }
}

void TSessionSignals::Read() {
  unsigned char number = 0;
  while (::read(gPipe[0], &number, 1) == 1) {
    if (FFired) continue;
    FFired = true;
    // A second signal ends the program at once, should the orderly end get stuck.
    RestoreDefaults();
    if (FOnSignal) FOnSignal(number);
  }
}

}  // namespace tolbex
