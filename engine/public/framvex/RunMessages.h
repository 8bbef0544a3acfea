#pragma once
// Typed reading of the four messages a run posts, and the outcome the worker reports at its end.
// Clients read messages through TRunMessage only: no unpacking of words, no comparing of texts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framvex/FramvexExport.h"
#include "framvex/RunRecords.h"

namespace framvex {

enum class TRunResult : uint8_t {
  rrSucceeded,  // every task converted or skipped by the overwrite answer "No"
  rrFailed,     // a task failed; unless the run goes on after failures, the tasks after it
                // were not started
  rrCancelled,  // the cancel request, or the overwrite answer "Cancel", ended the run
};

// Which of the run's last messages go out; the outcome decides, the clients may read it.
enum class TRunEnding : uint8_t {
  reFinish,             // the end of run alone: every task done or skipped, or the answer "Cancel"
  reFailureThenFinish,  // the failure, then the end of run: a cancel the frame reader noticed
  reFailure,            // the failure alone: an error, or a cancel that left the run as an exception
};

// How one task of a run ended.
enum class TTaskResult : uint8_t {
  trNotStarted,  // the run ended before it
  trConverted,
  trFailed,      // with its reason
  trSkipped,     // its output exists and the answer was "No"
  trCancelled,   // the cancel request stopped it, or the answer "Cancel" came at it
};

struct TTaskEnd {
  TTaskResult Result = TTaskResult::trNotStarted;
  std::string Reason;  // the failure's text; empty for the others
  std::string Warning; // converted, but not all as asked (an input cut short); empty for the others
};

FRAMVEX_API const char* TaskResultName(TTaskResult result);

// The warning of a GIF that ends before its last frame (Pictures: a series, else a video), and
// whether a task's warning holds it: a row says "cut short" only for that one, not for a bit
// rate the encoder could not reach.
FRAMVEX_API std::string CutShortWarning(const std::string& inputName, int frames, bool pictures);
FRAMVEX_API bool SaysCutShort(const std::string& warning);

// How a run ended. Converted + Failed + Skipped = TaskCount.
struct TRunOutcome {
  TRunResult Result = TRunResult::rrSucceeded;
  TRunEnding Ending = TRunEnding::reFinish;
  int TaskCount = 0;
  int Converted = 0;       // tasks finished without error
  int Failed = 0;          // tasks that failed or were interrupted by the cancel: 0 or 1 unless
                           // the run goes on after failures
  int Skipped = 0;         // tasks not converted for any other reason (answer "No", never started)
  int FailedIndex = -1;    // index of the first failed or interrupted task; -1 when none
  int FirstConverted = -1; // index of the first converted task; -1 when none
  std::string ErrorText;   // the first failure's text; empty on success
  std::vector<TTaskEnd> Tasks;  // one per task of the run, in its order
};

enum class TRunMessageKind : uint8_t { rmProgress, rmTaskDone, rmFailure, rmFinish, rmOther };

// One posted message of a run, decoded by the message numbers of the run's record (the
// program's default numbers unless told otherwise).
class TRunMessage {
public:
  FRAMVEX_API explicit TRunMessage(TMessage message);
  FRAMVEX_API TRunMessage(TMessage message, const TConfigFlagV& run);

  TRunMessageKind Kind() const { return FKind; }
  uint64_t RunId() const { return FMessage.RunId; }
  // Progress, task done and failure: the task's 0-based index in the run. End of run: the
  // first converted task, -1 when none.
  FRAMVEX_API int TaskIndex() const;
  // Progress and task done: the number of tasks in the run; 0 for the others.
  FRAMVEX_API int TaskCount() const;
  // Progress: percent of the current task, 0 to 100; 0 for the others.
  FRAMVEX_API int Percent() const;
  // Failure: the text for the user; empty for the others.
  FRAMVEX_API const std::string& FailureText() const;
  // Task done: what the user should know of a task that converted all the same (an input cut
  // short); empty for the others.
  FRAMVEX_API const std::string& WarningText() const;
  // Failure: true when the task stopped because the run was cancelled (no error box then).
  bool IsCancel() const { return FKind == TRunMessageKind::rmFailure && FMessage.Cancel; }
  // End of run: how many tasks were converted; 0 for the others.
  FRAMVEX_API int CompletedCount() const;
  // Set on the run's last message (a failure or the end of run), null on every other one.
  const TRunOutcome* Outcome() const { return FMessage.Outcome.get(); }
  bool EndsRun() const { return FMessage.Outcome != nullptr; }

private:
  TMessage FMessage;
  TRunMessageKind FKind = TRunMessageKind::rmOther;
};

// The messages as the engine posts them (WParam and LParam as the protocol has them).
FRAMVEX_API TMessage ProgressMessage(const TConfigFlagV& run, int taskIndex, int taskCount, int percent);
FRAMVEX_API TMessage TaskDoneMessage(const TConfigFlagV& run, int taskIndex, int taskCount,
                                     const std::string& warning = {});
FRAMVEX_API TMessage FailureMessage(const TConfigFlagV& run, int taskIndex, const std::string& text, bool cancel);
FRAMVEX_API TMessage FinishMessage(const TConfigFlagV& run, int completed, int firstCompleted);

}  // namespace framvex
