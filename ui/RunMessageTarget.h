#pragma once
// Where a run's worker posts its messages: each one becomes an event of the main thread and is
// handed to the receiver there, in the order posted.
#include <functional>
#include <mutex>

#include <QtCore/QObject>

#include "framvex/MessageTarget.h"

namespace tolbex {

class TRunMessageTarget : public QObject, public framvex::IMessageTarget {
  Q_OBJECT

public:
  using THandler = std::function<void(const framvex::TMessage& message)>;
  TRunMessageTarget(THandler handler, QObject* parent);

  // Any thread; never waits for the receiver. Dropped while detached.
  void Post(const framvex::TMessage& message) override;
  // Before the window waits for a worker (the wait serves the event loop): what the worker
  // posted and nobody has handled yet is dropped, and so is all it posts from now on, until
  // Attach.
  void Detach();
  void Attach();

signals:
  // After the receiver has handled a message (for those who watch a run's course).
  void MessageHandled(const framvex::TMessage& message);

protected:
  void customEvent(QEvent* event) override;

private:
  THandler FHandler;
  std::mutex FLock;  // a Post is never half done when Detach returns
  bool FAttached = true;
};

}  // namespace tolbex
