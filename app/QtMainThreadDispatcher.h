#pragma once
// The program's main-thread dispatcher over Qt's event loop: the engine's worker runs its
// overwrite question here and waits, and whoever waits for a worker on the main thread keeps
// Qt's events (the worker's calls among them) flowing.
#include <functional>

#include "framvex/util/MainThreadDispatcher.h"

namespace tolbex {

class TQtMainThreadDispatcher : public framvex::IMainThreadDispatcher {
public:
  // Runs Call in the thread of the QCoreApplication and waits for it; in place when called
  // there, or when there is no application.
  void RunSync(const std::function<void()>& call) override;
  // Processes events, user input held back, until Done answers true; sleeps between events.
  void ServeUntil(const std::function<bool()>& done) override;
  // Posts an empty call to the main thread, so that a waiting ServeUntil looks again.
  void Wake() override;
};

}  // namespace tolbex
