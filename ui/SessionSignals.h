#pragma once
// SIGTERM (what a desktop session sends at log-out), SIGINT and SIGHUP for the window: the
// handler only writes the signal's number to a pipe, and the main thread, told by a socket
// notifier, hands it on. No signal is blocked, so programs the window starts (the file manager)
// get the usual dispositions.
#include <functional>

#include <QtCore/QObject>

class QSocketNotifier;

namespace tolbex {

class TSessionSignals : public QObject {
  Q_OBJECT

public:
  // OnSignal runs on the main thread for the first of the signals only.
  explicit TSessionSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
  // Puts the default handlers back.
  ~TSessionSignals() override;
  TSessionSignals(const TSessionSignals&) = delete;
  TSessionSignals& operator=(const TSessionSignals&) = delete;

private:
  void Read();

  std::function<void(int)> FOnSignal;
  QSocketNotifier* FNotifier = nullptr;
  bool FFired = false;
};

}  // namespace tolbex
