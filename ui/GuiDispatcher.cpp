/*
 * Carries calls from worker threads to the GUI thread. RunSync blocks the worker until its queued
 * call has run, ServeUntil keeps the GUI thread delivering such calls while it waits, and Wake
 * makes that loop test its condition again.
 */
#include "GuiDispatcher.h"

#include <exception>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>

namespace tolbex {

namespace {

bool OnGuiThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

}  // namespace

void TGuiDispatcher::RunSync(const std::function<void()>& call) {
  // A blocking queued call from the GUI thread to itself would deadlock, so it runs in place.
  if (OnGuiThread() || !QCoreApplication::instance()) {
    call();
    return;
  }
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        try {
          call();
        } catch (...) {
          // The exception must not escape into the event loop; the waiting worker rethrows it.
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
}

void TGuiDispatcher::ServeUntil(const std::function<bool()>& done) {
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
  }
}

void TGuiDispatcher::Wake() {
  // Any posted call wakes an event loop that waits for more events.
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(application, [] {}, Qt::QueuedConnection);
}

void EnsureGuiDispatcher() {
  static TGuiDispatcher dispatcher;
  if (!framvex::MainThreadDispatcher()) framvex::SetMainThreadDispatcher(&dispatcher);
}

}  // namespace tolbex
