#pragma once
// The project: its tasks, the output folder and logo settings, and the run it starts on the
// engine's worker.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ConvertThread.h"
#include "GSTaskList.h"
#include "RunMessages.h"
#include "RunRecords.h"

namespace tolbex {

class TGSConfig;

// Where a run keeps its temporary files and finds the encoder folder.
struct TRunFolders {
  std::string TempDir;   // ends in "/"
  std::string AVLibDir;  // ends in "/"
};

// How the last run stands: running until its last message brings the engine's outcome. A
// command-line run takes its exit status from here.
enum class TRunState : uint8_t { rsNone, rsRunning, rsSucceeded, rsFailed, rsCancelled };

struct TRunStatus {
  TRunState State = TRunState::rsNone;
  int TaskCount = 0;
  int Completed = 0;
  int FailedIndex = -1;
  std::string ErrorText;
  // The engine's account of the run, from its last message; empty before that arrived.
  std::optional<framvex::TRunOutcome> Outcome;
};

class TGSProj {
public:
  // With the program's Config and App.
  TGSProj();
  TGSProj(const TGSConfig& config, TRunFolders folders);
  // Frees the worker (serving the main thread until it has ended), then the tasks.
  ~TGSProj();
  TGSProj(const TGSProj&) = delete;
  TGSProj& operator=(const TGSProj&) = delete;

  std::string OutputFolder;  // ends in "/" when not empty
  bool UseInputFolder = false;
  TGSTaskList Tasks;
  bool UseLogo = false;
  std::string LogoFile;
  uint8_t LogoPos = 0;  // 0 Top Left, 1 Top Right, 2 Bottom Left, 3 Bottom Right, 4 Center
  int LogoMarginX = 0;
  int LogoMarginY = 0;

  framvex::TConvertThreadV* Worker() const { return FWorker.get(); }

  // A new task with the default output settings, appended; raises for a file that is not a
  // picture of ours, and then adds nothing.
  TGSTask& AddFile(const std::string& fileName);
  // The first task of that input file. Two names are the same file when they lead to the same
  // file on disk (so a case-insensitive file system matches a.GIF with A.gif, while on a
  // case-sensitive one they are two files); names of missing files must match exactly.
  TGSTask* FindTask(const std::string& fileName) const;
  void ApplyDefaults(bool renameTitles);
  void ApplyToAll(const TGSTask& source);
  // The N-th checked task counted from 0, as the engine numbers a run's tasks; null past them.
  TGSTask* CheckedTask(int n) const;
  // The task the last started run numbers N, as the run's tasks were when it started: moves,
  // removals and check boxes changed since do not change it. Null for a task removed since
  // and for a number outside the run.
  TGSTask* RunTask(int n) const;
  std::string OutputFolderOf(const TGSTask& task) const;
  std::string OutputFileName(const TGSTask& task) const;
  // "" when the tasks have a folder to write to; else the window's message, naming the box.
  // An empty "Output" box is no folder: the working folder of a program started from a desktop
  // is nobody's choice.
  std::string OutputFolderProblem() const;
  // The engine's record of Task as a run hands it over: every setting the task has, and its
  // outputs, a video file or (Extract) the folder and prefix of its pictures. What the run
  // converts, and what is checked before it, is this record.
  framvex::TConvertFlagV RunRecord(const TGSTask& task, bool extract) const;

  // The log a run started now writes to, it and every part that works for it (the logo
  // painter): the program's log.
  static std::shared_ptr<framvex::TLog> RunLog();
  // Frees the previous worker, turns every checked task into a record and starts a worker on
  // them. Handle receives the run's messages (null: none). Raises, before anything starts, for
  // a video run with a title that cannot name a file.
  void StartConversion(framvex::IMessageTarget* handle, bool extract, framvex::TCustomDrawGIFProc customDraw,
                       framvex::TOverwritePromptProc overwritePrompt);
  // Asks the worker to stop; does not wait.
  void StopConversion();
  // Waits for the worker's end, serving the main-thread dispatcher meanwhile, and frees it.
  void FreeWorker();

  // Notes a message of a run in LastRun. False for a message of an earlier run, which the
  // receiver should drop.
  bool HandleRunMessage(const framvex::TMessage& message);
  const TRunStatus& LastRun() const { return FLastRun; }
  uint64_t RunId() const { return FRunId; }
  // 0 when the last run succeeded; 1 when it failed, was cancelled or never started.
  int RunExitStatus() const;
  // The whole path of the folder the last started run's task N writes into, as it was when
  // the run started; "" for a number outside the run.
  std::string RunOutputFolder(int n) const;

private:
  const TGSConfig& FConfig;
  TRunFolders FFolders;
  std::unique_ptr<framvex::TConvertThreadV> FWorker;
  uint64_t FRunId = 0;
  TRunStatus FLastRun;
  std::vector<uint64_t> FRunTasks;  // the run's tasks by their serial in Tasks, in run order
  std::vector<std::string> FRunOutputFolders;  // theirs, in the same order
};

}  // namespace tolbex
