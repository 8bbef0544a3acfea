#pragma once

namespace framvex {

// Cores this process may run on (its CPU affinity), at least 1. Thread pools size themselves
// by it: more threads than cores only add switching.
int UsableCores();

}  // namespace framvex
