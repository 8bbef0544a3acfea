#pragma once
// How much memory a task takes at its peak, known before it runs, and how much a batch that
// runs tasks side by side may plan with: a folder of huge pictures then runs fewer at once
// instead of failing for want of memory.
#include <cstdint>
#include <string>

#include "FramvexExport.h"
#include "RunRecords.h"

namespace framvex {

// The task's estimated peak in bytes, from its input's header (size, kind), the input file's
// size and what the task makes (a video at its output size, or a series in its format); a
// little above what was measured, never below. An input that cannot be read estimates the
// base alone: it fails at its start.
FRAMVEX_API int64_t EstimatedPeakBytes(const TConvertFlagV& task, TConvertMode mode);

// Three quarters of the machine's memory, or of the control group's limit when that is lower.
FRAMVEX_API int64_t DefaultMemoryBudget();

// "8G", "512M", "1.5g", "2048K", "4096" (a bare number is MiB); -1 for anything else, or a
// size under 64 MiB or beyond 1 PiB.
FRAMVEX_API int64_t ParseMemorySize(const std::string& text);

// A task may start while the running ones' estimates and its own fit in Budget; the first one
// always may, however large: it runs alone.
inline bool FitsMemoryBudget(int64_t runningBytes, int running, int64_t taskBytes, int64_t budget) {
  return running == 0 || runningBytes + taskBytes <= budget;
}

}  // namespace framvex
