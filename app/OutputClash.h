#pragma once
// Two checked tasks of a run must not write the same output: the second would silently replace
// what the first just wrote.
#include <string>

namespace tolbex {

class TGSProj;

// The message for the user when two checked tasks of a run would write the same file (a
// video run) or the same numbered pictures (an image-series run); empty when none do.
std::string FindOutputClash(const TGSProj& project, bool extract);

}  // namespace tolbex
