/*
 * Carries calls from other threads to the Qt application's thread, and lets that thread wait for a
 * condition while its events go on being handled.
 */
#include "QtMainThreadDispatcher.h"

#include <exception>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>

namespace tolbex {

namespace {
bool OnMainThread(const QCoreApplication* application) {
  return application == nullptr || QThread::currentThread() == application->thread();
}
}  // namespace

void TQtMainThreadDispatcher::RunSync(const std::function<void()>& call) {
  QCoreApplication* application = QCoreApplication::instance();
  // A blocking queued call to the caller's own thread would deadlock, so it runs in place.
  if (OnMainThread(application)) {
    call();
    return;
  }
  std::exception_ptr failure;
  // The call blocks until the lambda has run, which keeps its references to call and failure
  // valid.
  QMetaObject::invokeMethod(
      application,
      [&] {
        try {
          call();
        } catch (...) {
          failure = std::current_exception();  // carried back to the worker
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}

void TQtMainThreadDispatcher::ServeUntil(const std::function<bool()>& done) {
  while (!done()) {
    // This sleeps until an event comes, so whoever makes done true from another thread has to call
    // Wake.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
  }
}

void TQtMainThreadDispatcher::Wake() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(application, [] {}, Qt::QueuedConnection);
  }
}

}  // namespace tolbex
