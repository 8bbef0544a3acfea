/*
 * Swaps the shared hook under its lock; an empty one is stored as null.
 */
#include "ThreadPoolFaultHook.h"

namespace framvex {

void SetPoolFaultHook(TPoolFaultHook hook) {
  std::lock_guard guard(faulthook::Lock());
  faulthook::Slot() = hook ? std::make_shared<const TPoolFaultHook>(std::move(hook)) : nullptr;
}

}  // namespace framvex
