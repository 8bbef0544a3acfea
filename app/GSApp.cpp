#include "GSApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include "AddRequest.h"
#include "AppFolders.h"
#include "GSConfig.h"
#include "Language.h"
#include "Translations.h"
#include "LogFiles.h"
#include "ProgramFile.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/Log.h"

namespace tolbex {

namespace {

constexpr const char* kInstanceMutexName = "MX_Tolbex_AVI_EXE";
constexpr const char* kLogMutexName = "MX_Tolbex_AVI_Log";
constexpr int kInstanceProbeMs = 1000;
// How long a second start waits for the open window to take its files: the window answers
// from its event loop, which a long step (reading many large files) may hold up.
constexpr int kAddAnswerMs = 30000;

// Serialises the instance check between processes that start at the same moment, so that
// two of them never both clear a stale server name and listen.
class TInstanceCheckLock {
public:
  explicit TInstanceCheckLock(const std::string& serverName) {
    // Never through a link: without a runtime folder the name lies in the shared /tmp, where
    // another user's link would have root create or lock any file it names.
    FFd = ::open((serverName + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (FFd >= 0) ::flock(FFd, LOCK_EX);
  }
  ~TInstanceCheckLock() {
    if (FFd >= 0) ::close(FFd);  // closing releases the lock
  }
  TInstanceCheckLock(const TInstanceCheckLock&) = delete;
  TInstanceCheckLock& operator=(const TInstanceCheckLock&) = delete;

private:
  int FFd = -1;
};

// A completed connection is the proof of life; a socket file left by a dead process does not
// accept one. The wait is at most kInstanceProbeMs, so one second.
bool InstanceAnswers(const QString& name) {
  QLocalSocket probe;
  probe.connectToServer(name);
  const bool connected = probe.waitForConnected(kInstanceProbeMs);
  if (connected) probe.disconnectFromServer();
  return connected;
}

void TellFirstInstance(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kInstanceProbeMs)) return;
  socket.write(kSecondStartMessage);
  socket.waitForBytesWritten(kInstanceProbeMs);
  socket.disconnectFromServer();
}

// Hands the files to the open window and waits for its answer; the reason when it did not
// take them.
std::string SendFilesToFirstInstance(const QString& name, const std::vector<std::string>& files) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kInstanceProbeMs)) return socket.errorString().toStdString();
  const std::string message = EncodeAddMessage(files);
  socket.write(message.data(), static_cast<qint64>(message.size()));
  QByteArray answer;
  while (!answer.contains('\n')) {
    if (socket.bytesToWrite() > 0) socket.waitForBytesWritten(kAddAnswerMs);
    if (!socket.waitForReadyRead(kAddAnswerMs)) {
      return (socket.state() == QLocalSocket::ConnectedState
                  ? CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "no answer within %1 s")).arg(kAddAnswerMs / 1000)
                  : CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "it closed the connection")))
          .toStdString();
    }
    answer += socket.readAll();
  }
  socket.disconnectFromServer();
  if (answer != kAddAcceptedAnswer)
    return CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "it answered \"%1\""))
        .arg(QString::fromUtf8(answer.trimmed()))
        .toStdString();
  return {};
}

std::unique_ptr<TApp>& GlobalApp() {
  static std::unique_ptr<TApp> app;
  return app;
}

}  // namespace

// Both public constructors parse once and pass the result to the private one, whose TParsed tag
// keeps the overloads apart. The constant Cmd members can then all be initialised from the same
// TCmdLine.
TApp::TApp(const std::vector<std::string>& args, TScreenFacts screen) : TApp(TParsed{}, ParseCmdLine(args), screen, Config()) {}

TApp::TApp(const std::vector<std::string>& args, TScreenFacts screen, TGSConfig& config)
    : TApp(TParsed{}, ParseCmdLine(args), screen, config) {}

TApp::TApp(TParsed, const TCmdLine& cmd, TScreenFacts screen, TGSConfig& config)
    : AppDir(ProgramDir()),
      TempDir(AppDataDir() + "Temp/"),
      CmdLineMode(cmd.CmdLineMode),
      CmdInputFile(cmd.CmdInputFile),
      CmdOutputPath(cmd.CmdOutputPath),
      CmdImageFormat(cmd.CmdImageFormat),
      CmdImageQuality(cmd.CmdImageQuality),
      FConfig(config),
      FScreen(screen),
      FDataDir(ProgramDataDir()) {
  // Must stay in the body: StartLog reads TempDir, FScreen and, through LanguageDir, FDataDir, so
  // these members have to be initialised first.
  StartLog();
}

TApp::~TApp() {
  // CloseLog may have been called already; FLogOpen keeps the closing steps from running twice.
  if (FLogOpen) CloseLog();
  FInstanceServer.reset();
}

std::string TApp::AppTitle() { return CompanyName() + " " + ProductName(); }
std::string TApp::ProductName() { return kProductName; }
std::string TApp::CompanyName() { return kCompanyName; }
std::string TApp::CompanyFullName() { return kCompanyFullName; }
std::string TApp::AppDataDir() { return tolbex::AppDataDir(); }

std::string TApp::LogFileName() const { return LogFileNameIn(AppDataDir()); }

std::string TApp::ManualFile() const {
  return std::filesystem::path(FDataDir + "help/index.html").lexically_normal().string();
}

// The partner's page goes first, then the address from the settings, then the shipped manual as an
// encoded file URL, so that spaces in the install path survive.
std::string TApp::HelpUrl() const {
  if (FConfig.IsPartner()) return FConfig.PartnerHomeUrl();
  if (!FConfig.HelpPageUrl().empty()) return FConfig.HelpPageUrl();
  return QUrl::fromLocalFile(QString::fromStdString(ManualFile())).toString(QUrl::FullyEncoded).toStdString();
}

std::string TApp::SupportUrl() const {
  return FConfig.IsPartner() ? FConfig.PartnerHomeUrl() : FConfig.SupportPageUrl();
}

// Without a "?" find gives npos and substr returns the whole text; "page?x=1" becomes "page".
std::string TApp::StripUrlQuery(const std::string& url) { return url.substr(0, url.find('?')); }

std::string TApp::InstanceServerName() {
  // Only an absolute path to an existing folder is accepted. The temporary folder is shared
  // between users, so the fallback adds the user id, for example "-1000", to keep their instances
  // apart.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' &&
                                                               framvex::DirectoryExists(runtime))
    return framvex::AddDirChar(runtime) + kInstanceMutexName;
  return framvex::AddDirChar(QDir::tempPath().toStdString()) + kInstanceMutexName + "-" +
         std::to_string(::getuid());
}

bool TApp::CheckSingleInstance() {
  if (FInstanceServer) return true;
  const std::string serverName = InstanceServerName();
  const QString name = QString::fromStdString(serverName);
  TInstanceCheckLock lock(serverName);
  // Asked first: listening would silently take the name over from a running instance.
  if (InstanceAnswers(name)) return false;
  // Nobody answers: a name still there is left over from a program that did not end cleanly.
  QLocalServer::removeServer(name);
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(name)) {
    // Better a second window than no program at all.
    framvex::MsgOut("Single instance check unavailable: " + server->errorString().toStdString());
    return true;
  }
  QLocalServer* raw = server.get();
  QObject::connect(raw, &QLocalServer::newConnection, raw, [this, raw] {
    while (QLocalSocket* socket = raw->nextPendingConnection()) {
      auto reader = std::make_shared<TInstanceMessageReader>();
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, reader] {
        const QByteArray bytes = socket->readAll();
        if (reader->Complete() || !reader->Feed(bytes.constData(), static_cast<std::size_t>(bytes.size()))) return;
        if (!reader->IsAdd()) return;
        // Answered once the files are held, before they are read: the other start ends at once.
        socket->write(kAddAcceptedAnswer);
        socket->flush();
        FilesArrived(reader->Files());
      });
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  FInstanceServer = std::move(server);
  return true;
}

std::optional<int> TApp::RefuseSecondInstance(const std::vector<std::string>& filesToAdd) {
  if (CmdLineMode || CheckSingleInstance()) return std::nullopt;
  const QString name = QString::fromStdString(InstanceServerName());
  if (filesToAdd.empty()) {
    TellFirstInstance(name);
    return 0;
  }
  if (const std::string refused = SendFilesToFirstInstance(name, filesToAdd); !refused.empty()) {
    framvex::RaiseError(CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "The open Tolbex window did not take the files: %1"))
                            .arg(QString::fromStdString(refused))
                            .toStdString());
  }
  framvex::MsgOut("Files handed to the open window: " + std::to_string(filesToAdd.size()));
  return 0;
}

void TApp::SetAddFilesHandler(TAddFilesHandler handler) {
  FAddFilesHandler = std::move(handler);
  if (FAddFilesHandler && !FWaitingFiles.empty()) {
    const std::vector<std::string> files = std::move(FWaitingFiles);
    FWaitingFiles.clear();
    FAddFilesHandler(files);
  }
}

void TApp::FilesArrived(const std::vector<std::string>& files) {
  if (files.empty()) return;
  if (FAddFilesHandler) {
    FAddFilesHandler(files);
    return;
  }
  FWaitingFiles.insert(FWaitingFiles.end(), files.begin(), files.end());
}

void TApp::StartLog() {
  // The log lives in the settings folder, which does not exist on the first start.
  try {
    framvex::ForceDirectories(AppDataDir());
  } catch (const std::exception&) {
    // The log then writes nothing; the program still runs.
  }
  framvex::SetLogObj(std::make_unique<framvex::TLog>(LogFileName(), kLogMutexName));
  WriteLogHeader();
  framvex::MsgOut(AppTitle());
  framvex::MsgOut("Start program");
  SetLanguageTable(std::make_unique<TLanguage>(LanguageDir()));
  // The user's language's own file when there is one (its captions come before those of the
  // program's translation), else the English one.
  const std::string language = UiLanguageTableName();
  if (language == "English" || !LanguageTable()->LoadLanguage(language)) LanguageTable()->LoadLanguage("English");
  if (!framvex::DirectoryExists(TempDir)) {
    try {
      framvex::ForceDirectories(TempDir);
    } catch (const std::exception& e) {
      framvex::MsgOut(e.what());
    }
  }
  FLogOpen = true;
  framvex::MsgOut("not Debug Version");
}

void TApp::WriteLogHeader() {
  const std::shared_ptr<framvex::TLog> log = framvex::LogObj();
  if (!log || framvex::FileExists(log->FileName())) return;
  char language[32] = {};
  std::snprintf(language, sizeof language, "Language: $%X", LanguageIdOfLocale(UserLocaleName()));
  log->LogMsg("OS: " + OsDescription());
  log->LogMsg(language);
  if (FScreen.Known) {
    log->LogMsg("Screen size: " + std::to_string(FScreen.Width) + " x " + std::to_string(FScreen.Height));
    log->LogMsg("Screen DPI: " + std::to_string(FScreen.Dpi));
  } else {
    log->LogMsg("Screen size: none (no display; a run without a window)");
    log->LogMsg("Screen DPI: none");
  }
  log->LogMsg(GetProVersion(false) + " " + AppTitle());
  log->LogMsg("===============");
}

void TApp::CloseLog() {
  SetLanguageTable(nullptr);
  // The closing line has to precede ReleaseLogObj, which takes the log away.
  framvex::MsgOut("over");
  framvex::ReleaseLogObj();
  FLogOpen = false;
}

TApp& App() {
  if (!GlobalApp()) framvex::RaiseError("The application object does not exist");
  return *GlobalApp();
}

bool HasApp() { return GlobalApp() != nullptr; }

void SetApp(std::unique_ptr<TApp> app) { GlobalApp() = std::move(app); }

// Moving out of the slot leaves it null, so HasApp() is false from then on and the caller owns the
// object.
std::unique_ptr<TApp> ReleaseApp() { return std::move(GlobalApp()); }

}  // namespace tolbex
