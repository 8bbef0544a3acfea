#include "CmdLineRun.h"

#include <exception>
#include <iostream>
#include <string>

#include <QtWidgets/QApplication>

#include "GSProj.h"
#include "MainFrm.h"

namespace tolbex {

void TellCmdLine(std::string text) {
  std::erase(text, '\r');
  std::cerr << text << std::endl;
}

int RunCmdLineConversion(QApplication& application) {
  auto form = CreateForm<TMainForm>();
  int status = 1;
  try {
    if (form->ConvertFromCommandLine()) status = application.exec();
  } catch (const std::exception& error) {
    // A file that is no picture of ours, a GIF that does not decode.
    TellCmdLine(error.what());
    status = 1;
  }
  // Destroying the window waits for the worker and saves the settings.
  form.reset();
  return status;
}

}  // namespace tolbex
