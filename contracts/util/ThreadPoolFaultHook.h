#pragma once
// The test build's way to make helper threads fail: pools made while a hook is set call it with
// their name at each FaultPoint of their jobs, and what it throws is that job's failure.
// SetPoolFaultHook is compiled into the test build only; the shipped library has no way to set one.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace framvex {

using TPoolFaultHook = std::function<void(const std::string& poolName)>;

// An empty hook removes it (from pools made afterwards).
void SetPoolFaultHook(TPoolFaultHook hook);

namespace faulthook {
std::mutex& Lock();
std::shared_ptr<const TPoolFaultHook>& Slot();
}  // namespace faulthook

}  // namespace framvex
