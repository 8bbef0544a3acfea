#pragma once
// The program's application object of the windowing library. An error that an event handler
// raises ends in a message box with its text instead of ending the program.
#include <QtWidgets/QApplication>

namespace tolbex {

class TGuardedApplication : public QApplication {
  Q_OBJECT

public:
  TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tolbex
