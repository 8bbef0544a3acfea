// The program: one interactive instance per user showing the main window, or one conversion
// from the command line without a window.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtGui/QScreen>

#include "AboutFrm.h"
#include "CmdLineCheck.h"
#include "CmdLineRun.h"
#include "GSApp.h"
#include "GSConfig.h"
#include "GSUIApp.h"
#include "GuardedApplication.h"
#include "MainFrm.h"
#include "MsgBox.h"
#include "MsgBoxHook.h"
#include "ProgramIcon.h"

namespace {

tolbex::TScreenFacts ScreenFacts() {
  tolbex::TScreenFacts facts;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    facts.Width = screen->geometry().width();
    facts.Height = screen->geometry().height();
    facts.Dpi = static_cast<int>(screen->logicalDotsPerInch() + 0.5);
  }
  return facts;
}

// The main window while it exists, so that message boxes open over it.
tolbex::TMainForm*& MainWindow() {
  static tolbex::TMainForm* window = nullptr;
  return window;
}

int RunProgram(QApplication& application) {
  using namespace tolbex;
  if (const std::optional<int> refused = App().RefuseSecondInstance()) return *refused;
  Config().Load();
  // Without a window nobody answers: messages go to standard error (no hook).
  if (App().CmdLineMode) return RunCmdLineConversion(application);
  InstallMsgBoxHook([]() -> QWidget* { return MainWindow(); });
  UIApp()->SetAboutOpener([] { ShowAboutForm(); });
  auto form = CreateForm<TMainForm>();
  MainWindow() = form.get();
  form->show();
  const int status = application.exec();
  MainWindow() = nullptr;
  // Destroying the window saves the settings.
  form.reset();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (tolbex::IsHelpRequest(args)) {
    std::fputs(tolbex::CmdLineHelpText("tolbex").c_str(), stdout);
    return 0;
  }
  // Arguments ask for a conversion: one that cannot start ends here rather than in the window.
  if (const std::string refused = tolbex::CheckCmdLine(args); !refused.empty()) {
    std::fprintf(stderr, "tolbex: %s\n", refused.c_str());
    return 2;
  }
  // Arguments that passed the check are a conversion, which needs no display.
  if (!args.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  tolbex::TGuardedApplication application(argc, argv);
  application.setApplicationName(QString::fromStdString(tolbex::TApp::AppTitle()));
  // Window systems match the windows to the launcher by this name, and show its icon.
  application.setDesktopFileName(QStringLiteral("tolbex"));
  application.setWindowIcon(tolbex::ProgramIcon());
  int status = 1;
  try {
    tolbex::SetApp(std::make_unique<tolbex::TApp>(args, ScreenFacts()));
    tolbex::SetUIApp(std::make_unique<tolbex::TUIApp>(tolbex::App()));
    status = RunProgram(application);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    status = 1;
  }
  tolbex::SetMsgBoxHook(nullptr);
  tolbex::SetUIApp(nullptr);
  // Closes the log with "over".
  tolbex::SetApp(nullptr);
  return status;
}
