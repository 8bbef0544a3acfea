#pragma once
// The built framvex-convert as a real process: started with arguments, its standard error in a
// file, standard input not a terminal; signalled and waited for.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class TCliProcess {
public:
  // Environment: NAME=VALUE entries added to the process's own.
  TCliProcess(const std::vector<std::string>& args, const std::string& errorFile,
              const std::vector<std::string>& environment = {});
  ~TCliProcess();  // kills and reaps a process still running
  TCliProcess(const TCliProcess&) = delete;
  TCliProcess& operator=(const TCliProcess&) = delete;

  // Waits until standard error holds Text; false after TimeoutSeconds or when the process ended.
  bool WaitForText(const std::string& text, double timeoutSeconds);
  void Signal(int signal) const;
  // Exit status, or 128 + the signal that ended it; -1 after TimeoutSeconds.
  int Wait(double timeoutSeconds);
  std::string ErrorText() const;

private:
  pid_t FPid = -1;
  std::string FErrorFile;
  bool FEnded = false;
  int FStatus = -1;
};

// Runs the client to its end; standard error and output are returned in Text.
int RunClient(const std::vector<std::string>& args, std::string* text, const std::vector<std::string>& environment = {});

// Every name in Folder, hidden ones too, sorted; none when it does not exist.
std::vector<std::string> FolderNames(const std::string& folder);

// A GIF whose video takes a while to encode: noise frames of one second each, replayed.
void MakeSlowGif(const std::string& fileName);
// Arguments that make the video of MakeSlowGif last several seconds of encoding at least.
std::vector<std::string> SlowVideoOptions();

}  // namespace testsupport
