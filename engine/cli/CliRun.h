#pragma once
#include <iosfwd>

#include "CliOptions.h"

namespace framvex::cli {

enum class TAskMode { amAsk, amOverwrite, amSkip };

// Runs the tasks through the worker on this thread's behalf, reporting to Err.
// Returns the exit status: 0 all done, 1 a task failed, 2 the run was cancelled.
int RunConversion(const TCliOptions& options, TAskMode askMode, std::istream& in, std::ostream& err);

}  // namespace framvex::cli
