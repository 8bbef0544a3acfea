/*
 * Wraps event delivery so that a std::exception from a handler is shown and the event counts as
 * unhandled.
 */
#include "GuardedApplication.h"

#include "MsgBoxHook.h"

namespace tolbex {

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
    return false;
  }
}

}  // namespace tolbex
