/*
 * Posts a message to its target, or drops it without one.
 */
#include "MessageTarget.h"

namespace framvex {

void CheckPostMessage(IMessageTarget* wnd, const TMessage& message) {
  if (wnd != nullptr) wnd->Post(message);
}

}  // namespace framvex
