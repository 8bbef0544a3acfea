#pragma once
// Questions and notices of the program shown as message boxes over the main window.
#include <exception>
#include <functional>

class QWidget;

namespace tolbex {

// Installs the message-box hook; Owner gives the window a box is shown over (none: the
// active window).
void InstallMsgBoxHook(std::function<QWidget*()> owner = {});

// The application's default error handler: the exception's text in a message box.
void ShowException(const std::exception& error);

// Runs Handler and shows what it raises, so that no exception crosses the event loop.
template <class F>
void Guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

}  // namespace tolbex
