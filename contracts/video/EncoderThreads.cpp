#include "EncoderThreads.h"

#include <algorithm>
#include <atomic>

namespace framvex {

namespace {

std::atomic<int> GOpenEncoders{0};

constexpr int kMaxSlices = 8;
// A slice of fewer macroblock rows than this costs more in prediction across its edge than
// its thread saves.
constexpr int kMinRowsPerSlice = 4;

}  // namespace

int SliceThreads(int height, int cores, int encoders) {
  const int share = std::max(cores, 1) / std::max(encoders, 1);
  const int macroblockRows = (std::max(height, 0) + 15) / 16;
  const int byRows = std::max(macroblockRows / kMinRowsPerSlice, 1);
  return std::clamp(std::min(share, byRows), 1, kMaxSlices);
}

TOpenEncoder::TOpenEncoder() { GOpenEncoders.fetch_add(1, std::memory_order_relaxed); }

TOpenEncoder::~TOpenEncoder() { GOpenEncoders.fetch_sub(1, std::memory_order_relaxed); }

int TOpenEncoder::Count() { return GOpenEncoders.load(std::memory_order_relaxed); }

}  // namespace framvex
