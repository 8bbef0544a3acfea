#include "RunMessageTarget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

namespace tolbex {

namespace {

const QEvent::Type kRunMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TRunMessageEvent : public QEvent {
public:
  explicit TRunMessageEvent(framvex::TMessage message) : QEvent(kRunMessageEvent), Message(std::move(message)) {}
  const framvex::TMessage Message;
};

}  // namespace

TRunMessageTarget::TRunMessageTarget(THandler handler, QObject* parent) : QObject(parent), FHandler(std::move(handler)) {}

void TRunMessageTarget::Post(const framvex::TMessage& message) {
  std::lock_guard guard(FLock);
  if (!FAttached) return;
  // postEvent takes the event over and is safe from any thread.
  QCoreApplication::postEvent(this, std::make_unique<TRunMessageEvent>(message).release());
}

void TRunMessageTarget::Detach() {
  std::lock_guard guard(FLock);
  FAttached = false;
  QCoreApplication::removePostedEvents(this, kRunMessageEvent);
}

void TRunMessageTarget::Attach() {
  std::lock_guard guard(FLock);
  FAttached = true;
}

void TRunMessageTarget::customEvent(QEvent* event) {
  if (event->type() != kRunMessageEvent) return QObject::customEvent(event);
  {
    // Qt's event queue already orders this after Post; taking the lock Post held makes that
    // order visible to ThreadSanitizer, which cannot see inside Qt.
    std::lock_guard guard(FLock);
  }
  const framvex::TMessage& message = static_cast<const TRunMessageEvent*>(event)->Message;
  if (FHandler) FHandler(message);
  emit MessageHandled(message);
}

}  // namespace tolbex
