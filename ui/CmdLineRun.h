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

// A notice of the command line's run: one plain line set on standard error, for logs.
void TellCmdLine(std::string text);

}  // namespace tolbex
