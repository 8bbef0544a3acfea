#include "FFEncoder.h"

#include <mutex>
#include <unordered_map>

namespace framvex {

namespace {

// Live adapters by id. Ids count up and are never reused, so a description that names an
// adapter already freed finds nothing instead of a newer adapter at the same address.
struct TAdapterRegistry {
  std::mutex Lock;
  std::unordered_map<int, TFrameInputAdapter*> Live;
  int LastId = 0;
};

TAdapterRegistry& Registry() {
  static TAdapterRegistry registry;
  return registry;
}

}  // namespace

TFrameInputAdapter::TFrameInputAdapter() {
  auto& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  FId = ++registry.LastId;
  registry.Live.emplace(FId, this);
}

TFrameInputAdapter::~TFrameInputAdapter() {
  auto& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  registry.Live.erase(FId);
}

TFrameInputAdapter* FindFrameInputAdapter(int id) {
  auto& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  const auto found = registry.Live.find(id);
  return found == registry.Live.end() ? nullptr : found->second;
}

}  // namespace framvex
