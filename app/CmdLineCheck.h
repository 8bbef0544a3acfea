#pragma once
// What the program says about its command line before anything starts: the help text, and the
// arguments it refuses instead of guessing what was meant.
#include <string>
#include <vector>

namespace tolbex {

bool IsHelpRequest(const std::vector<std::string>& args);

// What the words before the files ask for. Args loses a leading "--", which ends the options:
// every word after it is a file.
struct TCmdLineOptions {
  bool Help = false;
  bool Version = false;
  std::string Unknown;  // a word that looks like an option and names no file
};
TCmdLineOptions TakeCmdLineOptions(std::vector<std::string>& args);
// "tolbex 1.0.0".
std::string CmdLineVersionText(const std::string& programName);
// The notices for words the form leaves unread, one line each; the run goes on without them.
std::vector<std::string> CmdLineNotices(const std::vector<std::string>& args);
// The forms of the command line, for --help.
std::string CmdLineHelpText(const std::string& programName);
// Args without the program name. Empty when the program may go on: no arguments (the window),
// or a conversion it can start; otherwise the reason for the user.
std::string CheckCmdLine(const std::vector<std::string>& args);

class TGSConfig;

// Before the conversion of the command line's video starts: the plain message when the video
// the input would become (its own size, read from its header alone, at the frame rate and bit
// rate new tasks get from Config) is beyond what the encoder and the format take; empty when
// it is not, and for an input that is no picture, which the conversion reports itself.
std::string CheckCmdLineVideo(const std::string& inputFile, const TGSConfig& config);

// Whether the window may find a display: a platform chosen by QT_QPA_PLATFORM, or an X or
// Wayland display named in the environment.
bool DisplayNamed();
// What the program says when the window has no display to open on, with the forms that
// need none.
std::string NoDisplayText(const std::string& programName);

}  // namespace tolbex
