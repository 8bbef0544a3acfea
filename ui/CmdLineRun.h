#pragma once
// The one conversion of the command line: the main window does it without being shown.
#include <string>

class QApplication;

namespace framvex {
class TCancelSignals;
}

namespace tolbex {

// Runs the conversion App's command line names and returns the program's exit status. Signals,
// when given, cancel the run: the status is then 128 + the signal's number.
int RunCmdLineConversion(QApplication& application, framvex::TCancelSignals* cancelSignals);

// A notice of the command line's run as one line: "tolbex: " and the text, its line breaks
// joined, the run's file names quoted when they hold control characters.
std::string CmdLineLine(std::string text);
// That line on standard error.
void TellCmdLine(const std::string& text);

}  // namespace tolbex
