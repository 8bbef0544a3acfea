#pragma once
#include "FramvexExport.h"

namespace framvex {

// Cores this process may run on (its CPU affinity: taskset and cgroup cpusets narrow it), at
// least 1. Thread pools and a batch's side-by-side tasks size themselves by it: more threads
// than cores only add switching.
FRAMVEX_API int UsableCores();

}  // namespace framvex
