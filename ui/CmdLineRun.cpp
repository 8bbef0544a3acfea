#include "CmdLineRun.h"

#include <signal.h>

#include <exception>
#include <iostream>
#include <string>

#include <QtCore/QMetaObject>
#include <QtWidgets/QApplication>

#include "CancelSignals.h"
#include "ExitStatus.h"
#include "GSApp.h"
#include "GSProj.h"
#include "MainFrm.h"
#include "ShownName.h"
#include "Translations.h"
#include "util/FileUtils.h"

namespace tolbex {

namespace {

// An error of the engine may carry the line breaks of a message box; a log wants one line.
std::string OneLine(std::string text) {
  for (size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string::npos;) {
    const size_t end = text.find_first_not_of("\r\n", at);
    const bool colon = at > 0 && text[at - 1] == ':';
    text.replace(at, (end == std::string::npos ? text.size() : end) - at, colon ? " " : ": ");
  }
  return text;
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
  }
}

}  // namespace

std::string CmdLineLine(std::string text) {
  // The names of the run first: a newline in one is no line break of the message.
  if (HasApp()) {
    for (const std::string& name : {App().CmdInputFile, App().CmdOutputPath}) text = framvex::WithShownName(text, name);
    text = framvex::WithShownName(text, framvex::ExtractFileName(App().CmdInputFile));
  }
  text = OneLine(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.pop_back();
  // What is left of control characters came from names the run does not know: never raw.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return "tolbex: " + text;
}

void TellCmdLine(const std::string& text) { std::cerr << CmdLineLine(text) << std::endl; }

int RunCmdLineConversion(QApplication& application, framvex::TCancelSignals* cancelSignals) {
  auto form = CreateForm<TMainForm>();
  TMainForm* window = form.get();
  // The watcher's thread only hands the cancel over to this one.
  if (cancelSignals) {
    cancelSignals->OnSignal([window] { QMetaObject::invokeMethod(window, [window] { window->CancelRun(); }, Qt::QueuedConnection); });
  }
  int status = framvex::kExitFailed;
  try {
    if (form->ConvertFromCommandLine()) {
      // A signal that came before the run started.
      if (cancelSignals && cancelSignals->Requested()) window->CancelRun();
      status = application.exec();
    }
  } catch (const std::exception& error) {
    // A file that is no picture of ours, a GIF that does not decode.
    TellCmdLine(OneLine(error.what()));
    status = framvex::kExitFailed;
  }
  // No cancel may reach the window once it is going.
  if (cancelSignals) cancelSignals->OnSignal(nullptr);
  // Destroying the window waits for the worker, which removes what it left unfinished, and
  // saves the settings.
  form.reset();
  if (cancelSignals && cancelSignals->Requested() && status != framvex::kExitDone) {
    TellCmdLine(CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "Cancelled by %1: %2 was not converted"))
                    .arg(QString::fromStdString(SignalName(cancelSignals->Signal())),
                         QString::fromStdString(App().CmdInputFile))
                    .toStdString());
    status = framvex::SignalExitStatus(cancelSignals->Signal());
  }
  return status;
}

}  // namespace tolbex
