#pragma once
// The rule for an output title, the file name a video gets before its extension. Every client
// asks it where a title is typed or named: the window's strip, the command lines, a run's start.
#include <string>

#include "framvex/FramvexExport.h"

namespace framvex {

// Why Title cannot name an output file, as a sentence for the user; empty when it can. A title
// is one file name: not empty, no "/", no NUL, and not "." or "..".
FRAMVEX_API std::string OutputTitleProblem(const std::string& title);

}  // namespace framvex
