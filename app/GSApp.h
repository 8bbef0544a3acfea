#pragma once
// The application object: names, folders, command line, the log and the single interactive
// instance.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CmdLine.h"

class QLocalServer;

namespace tolbex {

class TGSConfig;

// Screen facts for the log header; the program passes what its window system reports. None
// on a platform without a screen (offscreen, as runs without a window use).
struct TScreenFacts {
  bool Known = false;
  int Width = 0;
  int Height = 0;
  int Dpi = 0;
};

class TApp {
public:
  // Args without the program name. Creating the object finds the folders, parses the command
  // line and starts the log (StartLog); destroying it closes the log.
  explicit TApp(const std::vector<std::string>& args, TScreenFacts screen = {});
  TApp(const std::vector<std::string>& args, TScreenFacts screen, TGSConfig& config);
  ~TApp();
  TApp(const TApp&) = delete;
  TApp& operator=(const TApp&) = delete;

  static std::string AppTitle();  // "Vorlane Quorrin"
  static std::string ProductName();
  static std::string CompanyName();
  static std::string CompanyFullName();
  static std::string AppDataDir();
  std::string DataDir() const { return FDataDir; }  // languages, skin, resource folders
  std::string SkinDir() const { return FDataDir + "Skin/vorlane/"; }
  std::string LanguageDir() const { return FDataDir + "Languages/"; }
  std::string AVLibDir() const { return FDataDir + "resource/FFDLL/"; }
  std::string LogFileName() const;
  // The manual that comes with the program, as a plain path (no "..").
  std::string ManualFile() const;
  // The partner's home page when the partner status is 2, read at each call. Help without an
  // address of its own opens the manual.
  std::string HelpUrl() const;
  std::string SupportUrl() const;
  static std::string StripUrlQuery(const std::string& url);
  static bool AviOnly() { return true; }

  // False when another interactive instance of this user runs. The first one keeps a local
  // server of the instance mutex's name for its whole life.
  bool CheckSingleInstance();
  // Start-up's instance rule. Empty: go on (command-line mode, or the only instance). A value:
  // the running instance has been told (message 1125, or the files to add to its list) and
  // this process ends with that status. Raises when the running instance did not take the
  // files.
  std::optional<int> RefuseSecondInstance(const std::vector<std::string>& filesToAdd = {});
  // Who takes the files later starts hand over (the main window's list); files that came
  // before a handler was set are handed to it at once. None: they wait.
  using TAddFilesHandler = std::function<void(const std::vector<std::string>& files)>;
  void SetAddFilesHandler(TAddFilesHandler handler);
  // Where the instance server listens: the user's runtime folder, else a per-user name in
  // the temporary folder.
  static std::string InstanceServerName();

  void StartLog();
  void WriteLogHeader();
  void CloseLog();
  bool LogOpen() const { return FLogOpen; }

  const std::string AppDir;   // the program file's folder, with "/"
  const std::string TempDir;  // AppDataDir + "Temp/"
  const bool CmdLineMode;
  const std::string CmdInputFile;
  const std::string CmdOutputPath;
  const std::string CmdImageFormat;
  const int CmdImageQuality;

private:
  struct TParsed {};
  TApp(TParsed, const TCmdLine& cmd, TScreenFacts screen, TGSConfig& config);

  TGSConfig& FConfig;
  TScreenFacts FScreen;
  std::string FDataDir;
  bool FLogOpen = false;
  std::unique_ptr<QLocalServer> FInstanceServer;
  TAddFilesHandler FAddFilesHandler;
  std::vector<std::string> FWaitingFiles;

  void FilesArrived(const std::vector<std::string>& files);
};

// The program's application object; App() raises when none is installed.
TApp& App();
bool HasApp();
void SetApp(std::unique_ptr<TApp> app);
std::unique_ptr<TApp> ReleaseApp();

}  // namespace tolbex
