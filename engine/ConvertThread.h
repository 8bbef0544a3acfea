#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RunMessages.h"
#include "RunRecords.h"
#include "util/SafeThread.h"
#include "FramvexExport.h"

namespace framvex {

class TBaseImage2Video;

// Converts a run's tasks one after another on its own thread. Created stopped: the owner calls
// Start, may Cancel, and frees it; freeing joins the thread. The worker keeps its own copies of
// the records. Its overwrite question runs on the main thread, so whoever waits there for the
// end uses WaitForEnd, which serves the main-thread dispatcher meanwhile.
class FRAMVEX_API TConvertThreadV : public TSafeThread {
public:
  TConvertThreadV(std::vector<TConvertFlagV> tasks, TConfigFlagV config);
  ~TConvertThreadV() override;

  void Cancel() { Terminate(); }
  int CurrentIndex() const { return FCurrentIndex.load(); }
  int TaskCount() const { return static_cast<int>(FTaskFlags.size()); }
  const TConfigFlagV& RunConfig() const { return FRunConfig; }
  // The run's error text; read it after the end.
  std::string ErrorText() const;

  // True once the run has posted its last message and its outcome is set.
  bool Ended() const;
  // How the run ended; meaningful once Ended().
  TRunOutcome Outcome() const;
  // Blocks until the run has ended (the thread is joined too) and returns its outcome. On the
  // main thread it serves the installed dispatcher meanwhile, without polling; with none
  // installed it just waits. Returns at once for a worker never started.
  TRunOutcome WaitForEnd();

protected:
  void SafeExecute() override;
  void DoThreadError(const std::string& message) override;

private:
  void RunTasks(TRunOutcome& outcome);
  // Converts the current task; false when its failure ends the run.
  bool ConvertTask(const TConvertFlagV& task, TRunOutcome& outcome);
  // The current task failed with Text: the run's first failure sets its error text.
  void RecordFailure(TRunOutcome& outcome, const std::string& text, TRunResult result);
  // The current task failed and the run goes on: its failure is posted now.
  void GoOnAfter(TRunOutcome& outcome, const std::string& text);
  // The current task's end, in the outcome and in the log.
  void EndTask(TRunOutcome& outcome, TTaskResult result, const std::string& reason, const std::string& warning = {});
  static std::string NoMemoryText(const TConvertFlagV& task);
  void SynAskOverWrite(const std::string& fileName, int existingCount);
  // Asks about the task's existing output, if any, and leaves the answer in FOverwriteFlag;
  // false when nothing was asked (nothing exists, or everything is to be overwritten).
  bool AskAboutExistingOutput(const TConvertFlagV& task);
  void PostErrMessage(bool cancel, std::shared_ptr<const TRunOutcome> outcome);
  void SetErrorText(const std::string& text);
  // Posts the last messages Outcome.Ending names, the last one carrying the outcome.
  void EndRun(TRunOutcome outcome);

  std::vector<TConvertFlagV> FTaskFlags;
  TConfigFlagV FRunConfig;
  TOverwriteFlag FOverwriteFlag = owOverwrite;
  std::atomic<int> FCurrentIndex{0};
  mutable std::mutex FLock;
  std::condition_variable FEndChanged;
  std::string FErrorText;
  bool FEnded = false;
  TRunOutcome FOutcome;
  // The text of the failure that ended the run, still to be posted; none when none did.
  std::optional<std::string> FEndingFailure;
};

}  // namespace framvex
