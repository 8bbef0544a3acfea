#pragma once
// The main-thread dispatcher of the program: a worker's call runs in the GUI thread's event
// loop while the worker waits for it.
#include "util/MainThreadDispatcher.h"

namespace tolbex {

class TGuiDispatcher : public framvex::IMainThreadDispatcher {
public:
  void RunSync(const std::function<void()>& call) override;
  // Serves posted events, user input excluded, so that a window being closed or destroyed
  // receives no clicks while it waits for a worker.
  void ServeUntil(const std::function<bool()>& done) override;
  void Wake() override;
};

// The process's GUI dispatcher, installed unless another dispatcher is in place.
void EnsureGuiDispatcher();

}  // namespace tolbex
