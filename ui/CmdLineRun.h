#pragma once
// The one conversion of the command line: the main window does it without being shown.
class QApplication;

namespace tolbex {

// Runs the conversion App's command line names and returns the program's exit status.
int RunCmdLineConversion(QApplication& application);

}  // namespace tolbex
