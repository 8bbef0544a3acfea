// The program: one interactive instance per user showing the main window (with --add, files in
// its list), or one conversion from the command line without a window.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtGui/QScreen>

#include "AboutFrm.h"
#include "AddRequest.h"
#include "CmdLineCheck.h"
#include "CmdLineRun.h"
#include "framvex/CancelSignals.h"
#include "framvex/ExitStatus.h"
#include "framvex/ShownName.h"
#include "GSApp.h"
#include "GSConfig.h"
#include "GSUIApp.h"
#include "GuardedApplication.h"
#include "Language.h"
#include "MainFrm.h"
#include "MsgBox.h"
#include "MsgBoxHook.h"
#include "ProgramIcon.h"
#include "QuestionKeyGuard.h"
#include "RuntimeFolder.h"
#include "SessionSignals.h"
#include "Translations.h"

namespace {

tolbex::TScreenFacts ScreenFacts() {
  tolbex::TScreenFacts facts;
  // The offscreen platform's screen is made up (800 x 800 at 96 DPI).
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return facts;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    facts.Known = true;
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

// While the window's application object starts: Qt ends the process when its platform finds
// no display, with a text about reinstalling; the user is told what is missing instead.
QtMessageHandler& PreviousMessageHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

void WindowStartMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs(tolbex::NoDisplayText("tolbex").c_str(), stderr);
    std::_Exit(framvex::kExitFailed);
  }
  if (PreviousMessageHandler()) PreviousMessageHandler()(type, context, text);
  else std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int RunProgram(QApplication& application, framvex::TCancelSignals* cancelSignals, const std::vector<std::string>& addFiles) {
  using namespace tolbex;
  // The session's SIGTERM at log-out ends the window as its own close does, settings saved.
  // Watched before the instance server listens: a signal that comes before the window waits
  // in its pipe for the event loop.
  std::unique_ptr<TSessionSignals> sessionSignals;
  if (!App().CmdLineMode) {
    sessionSignals = std::make_unique<TSessionSignals>([](int signal) {
      if (MainWindow()) MainWindow()->CloseForSignal();
      QCoreApplication::exit(framvex::SignalExitStatus(signal));
    });
  }
  if (const std::optional<int> refused = App().RefuseSecondInstance(addFiles)) return *refused;
  Config().Load();
  // Without a window nobody answers: messages go to standard error (no hook).
  if (App().CmdLineMode) return RunCmdLineConversion(application, cancelSignals);
  InstallMsgBoxHook([]() -> QWidget* { return MainWindow(); });
  TQuestionKeyGuard::Install();
  UIApp()->SetAboutOpener([] { ShowAboutForm(); });
  auto form = CreateForm<TMainForm>();
  MainWindow() = form.get();
  form->show();
  // The language file was read with the log, before any box could be shown.
  if (TLanguage* language = LanguageTable()) language->ShowUnshownFailure();
  form->OpenFileChannel(addFiles);
  const int status = application.exec();
  // The settings are saved by now; a signal during the rest of the end ends the program.
  sessionSignals.reset();
  MainWindow() = nullptr;
  // Destroying the window saves the settings.
  form.reset();
  return status;
}

// The answer to --help, --version or an unknown option, which end the program at once.
std::optional<int> AnswerOptions(const tolbex::TCmdLineOptions& options) {
  if (options.Help) {
    std::fputs(tolbex::CmdLineHelpText("tolbex").c_str(), stdout);
    return framvex::kExitDone;
  }
  if (options.Version) {
    std::fputs(tolbex::CmdLineVersionText("tolbex").c_str(), stdout);
    return framvex::kExitDone;
  }
  if (!options.Unknown.empty()) {
    const QString text = tolbex::CmdLineText(QT_TRANSLATE_NOOP(
        "tolbex::CmdLine", "unknown option %1 (--help shows the forms; after -- every word is a file)"));
    std::fprintf(stderr, "tolbex: %s\n",
                 text.arg(QString::fromStdString(framvex::ShownName(options.Unknown))).toStdString().c_str());
    return framvex::kExitRefused;
  }
  return std::nullopt;
}

// --add opens the window (or hands its files to the open one); other arguments ask for a
// conversion: one that cannot start ends here rather than in the window.
std::optional<int> RefuseArguments(const std::vector<std::string>& args, bool addRequest) {
  const std::string refused = addRequest ? tolbex::CheckAddRequest(args) : tolbex::CheckCmdLine(args);
  if (!refused.empty()) {
    std::fprintf(stderr, "tolbex: %s\n", framvex::WithShownName(refused, args.front()).c_str());
    return framvex::kExitRefused;
  }
  if (!addRequest)
    for (const std::string& notice : tolbex::CmdLineNotices(args)) std::fprintf(stderr, "tolbex: %s\n", notice.c_str());
  return std::nullopt;
}

// The application object and the program's singletons around RunProgram.
int RunApplication(int& argc, char** argv, const std::vector<std::string>& args, bool window,
                   framvex::TCancelSignals* cancelSignals, const std::vector<std::string>& addFiles) {
  // Before Qt looks for it: a farm job or a cron shell often has no runtime folder.
  const char* temp = std::getenv("TMPDIR");
  tolbex::UsePrivateRuntimeFolder(temp && *temp == '/' ? temp : "/tmp");
  // Arguments that passed the check are a conversion, which needs no display.
  if (!window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (window) PreviousMessageHandler() = qInstallMessageHandler(WindowStartMessages);
  tolbex::TGuardedApplication application(argc, argv);
  if (window) qInstallMessageHandler(PreviousMessageHandler());
  application.setApplicationName(QString::fromStdString(tolbex::TApp::AppTitle()));
  // Window systems match the windows to the launcher by this name, and show its icon.
  application.setDesktopFileName(QStringLiteral("tolbex"));
  application.setWindowIcon(tolbex::ProgramIcon());
  int status = framvex::kExitFailed;
  try {
    tolbex::SetApp(std::make_unique<tolbex::TApp>(args, ScreenFacts()));
    tolbex::InstallTranslations(application, tolbex::App().DataDir() + "translations/");
    tolbex::SetUIApp(std::make_unique<tolbex::TUIApp>(tolbex::App()));
    status = RunProgram(application, cancelSignals, addFiles);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    status = framvex::kExitFailed;
  }
  tolbex::SetMsgBoxHook(nullptr);
  tolbex::SetUIApp(nullptr);
  // Closes the log with "over".
  tolbex::SetApp(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const tolbex::TCmdLineOptions options = tolbex::TakeCmdLineOptions(args);
  if (const std::optional<int> answered = AnswerOptions(options)) return *answered;
  const bool addRequest = tolbex::IsAddRequest(args);
  if (const std::optional<int> refused = RefuseArguments(args, addRequest)) return *refused;
  const std::vector<std::string> addFiles = addRequest ? tolbex::AddRequestFiles(args) : std::vector<std::string>{};
  const bool window = args.empty() || addRequest;
  if (window && !tolbex::DisplayNamed()) {
    std::fputs(tolbex::NoDisplayText("tolbex").c_str(), stderr);
    return framvex::kExitFailed;
  }
  // A conversion cancels on Ctrl-C, SIGTERM and SIGHUP instead of leaving its unfinished file;
  // the watcher comes before any thread, so that all of them leave the signals to it.
  std::unique_ptr<framvex::TCancelSignals> cancelSignals;
  if (!window) {
    try {
      cancelSignals = std::make_unique<framvex::TCancelSignals>();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "tolbex: %s\n", error.what());
      return framvex::kExitFailed;
    }
  }
  return RunApplication(argc, argv, args, window, cancelSignals.get(), addFiles);
}
