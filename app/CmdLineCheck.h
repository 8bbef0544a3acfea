#pragma once
// What the program says about its command line before anything starts: the help text, and the
// arguments it refuses instead of guessing what was meant.
#include <string>
#include <vector>

namespace tolbex {

bool IsHelpRequest(const std::vector<std::string>& args);
// The forms of the command line, for --help.
std::string CmdLineHelpText(const std::string& programName);
// Args without the program name. Empty when the program may go on: no arguments (the window),
// or a conversion it can start; otherwise the reason for the user.
std::string CheckCmdLine(const std::vector<std::string>& args);

}  // namespace tolbex
