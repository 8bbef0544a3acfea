#include "ConvertThread.h"

#include <new>

#include "BaseImage2Video.h"
#include "ConverterFactory.h"
#include "PlannedOutputs.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/MainThreadDispatcher.h"

namespace framvex {

TConvertThreadV::TConvertThreadV(std::vector<TConvertFlagV> tasks, TConfigFlagV config)
    : TSafeThread(config.Log), FTaskFlags(std::move(tasks)), FRunConfig(std::move(config)) {}

// The thread reads this object's fields, so it must end before they go.
TConvertThreadV::~TConvertThreadV() { WaitFor(); }

std::string TConvertThreadV::ErrorText() const {
  std::lock_guard guard(FLock);
  return FErrorText;
}

void TConvertThreadV::SetErrorText(const std::string& text) {
  std::lock_guard guard(FLock);
  FErrorText = text;
}

bool TConvertThreadV::Ended() const {
  std::lock_guard guard(FLock);
  return FEnded;
}

TRunOutcome TConvertThreadV::Outcome() const {
  std::lock_guard guard(FLock);
  return FOutcome;
}

TRunOutcome TConvertThreadV::WaitForEnd() {
  if (!Started()) return Outcome();  // a run never started has nothing to wait for
  if (IMainThreadDispatcher* dispatcher = MainThreadDispatcher()) {
    dispatcher->ServeUntil([this] { return Ended(); });
  } else {
    std::unique_lock lock(FLock);
    FEndChanged.wait(lock, [this] { return FEnded; });
  }
  WaitFor();
  return Outcome();
}

void TConvertThreadV::SynAskOverWrite(const std::string& fileName, int existingCount) {
  if (!FRunConfig.OverwritePrompt) return;
  TOverwriteFlag answer = FOverwriteFlag;
  RunOnMainThread([&] { answer = FRunConfig.OverwritePrompt(fileName, existingCount); });
  FOverwriteFlag = answer;
}

bool TConvertThreadV::AskAboutExistingOutput(const TConvertFlagV& task) {
  // Without a question there is nothing to look for: existing files are overwritten.
  if (FOverwriteFlag == owOverwriteAll || !FRunConfig.OverwritePrompt) return false;
  // A series is asked about once, about the pictures it would replace.
  const std::vector<std::string> existing = ExistingOutputs(task, FRunConfig.Mode);
  if (existing.empty()) return false;
  SynAskOverWrite(existing.front(), static_cast<int>(existing.size()));
  return true;
}

void TConvertThreadV::PostErrMessage(bool cancel, std::shared_ptr<const TRunOutcome> outcome) {
  // The failure that ended the run: after failures the run went on past, not the first one.
  TMessage message = FailureMessage(FRunConfig, CurrentIndex(), FEndingFailure.value_or(ErrorText()), cancel);
  message.Outcome = std::move(outcome);
  CheckPostMessage(FRunConfig.Handle, message);
}

void TConvertThreadV::RecordFailure(TRunOutcome& outcome, const std::string& text, TRunResult result) {
  const int index = CurrentIndex();
  if (outcome.Failed == 0) {
    SetErrorText(text);
    outcome.FailedIndex = index;
    outcome.ErrorText = text;
  }
  if (result == TRunResult::rrCancelled || outcome.Result != TRunResult::rrCancelled) outcome.Result = result;
  ++outcome.Failed;
  EndTask(outcome, result == TRunResult::rrCancelled ? TTaskResult::trCancelled : TTaskResult::trFailed, text);
}

void TConvertThreadV::EndTask(TRunOutcome& outcome, TTaskResult result, const std::string& reason,
                              const std::string& warning) {
  const auto index = static_cast<size_t>(CurrentIndex());
  if (index >= outcome.Tasks.size()) return;
  outcome.Tasks[index] = TTaskEnd{result, result == TTaskResult::trFailed ? reason : std::string(), warning};
  if (!FRunConfig.Log) return;
  std::string line = "Video : End convert file: " + FTaskFlags[index].InputFile + ": " + TaskResultName(result);
  if (result == TTaskResult::trFailed) line += ": " + reason;
  if (result == TTaskResult::trSkipped) line += " (its output exists, answered No)";
  if (!warning.empty()) line += " (" + warning + ")";
  FRunConfig.Log->LogTimeMsg(line);
}

void TConvertThreadV::GoOnAfter(TRunOutcome& outcome, const std::string& text) {
  RecordFailure(outcome, text, TRunResult::rrFailed);
  // Its own failure message now; the run's last message comes at its end.
  CheckPostMessage(FRunConfig.Handle, FailureMessage(FRunConfig, CurrentIndex(), text, false));
}

bool TConvertThreadV::ConvertTask(const TConvertFlagV& task, TRunOutcome& outcome) {
  std::unique_ptr<TBaseImage2Video> converter = CreateConverter(task, FRunConfig);
  converter->Thread = this;
  if (FRunConfig.Mode == cmImageSerial) {
    converter->ConvertToImageSerial();
  } else {
    converter->ConvertToVideo();
    const std::string error = converter->ErrorText();
    if (!error.empty()) {
      if (!converter->StoppedByCancel() && FRunConfig.GoOnAfterFailure) {
        converter.reset();  // its files are gone before the next task starts
        GoOnAfter(outcome, error);
        return true;
      }
      RecordFailure(outcome, error, converter->StoppedByCancel() ? TRunResult::rrCancelled : TRunResult::rrFailed);
      FEndingFailure = error;
      return false;
    }
    converter->PostSuccessMessage();
  }
  const std::string warning = converter->WarningText();
  converter.reset();
  ++outcome.Converted;
  if (outcome.FirstConverted < 0) outcome.FirstConverted = CurrentIndex();
  EndTask(outcome, TTaskResult::trConverted, {}, warning);
  return true;
}

void TConvertThreadV::RunTasks(TRunOutcome& outcome) {
  for (size_t i = 0; i < FTaskFlags.size(); ++i) {
    FCurrentIndex = static_cast<int>(i);
    const TConvertFlagV& task = FTaskFlags[i];
    if (AskAboutExistingOutput(task)) {
      if (FOverwriteFlag == owNo) {
        EndTask(outcome, TTaskResult::trSkipped, {});
        continue;
      }
      if (FOverwriteFlag == owCancel) {
        outcome.Result = TRunResult::rrCancelled;
        EndTask(outcome, TTaskResult::trCancelled, {});
        break;
      }
    }
    if (!FRunConfig.GoOnAfterFailure) {
      if (!ConvertTask(task, outcome)) return;
      continue;
    }
    // What fails this task fails it alone; a cancel still ends the run.
    try {
      if (!ConvertTask(task, outcome)) return;
    } catch (const ECancelled&) {
      throw;
    } catch (const std::bad_alloc&) {
      GoOnAfter(outcome, NoMemoryText(task));
    } catch (const std::exception& e) {
      GoOnAfter(outcome, e.what());
    } catch (...) {
      GoOnAfter(outcome, "Unknown error");
    }
  }
}

std::string TConvertThreadV::NoMemoryText(const TConvertFlagV& task) {
  return "Not enough memory to convert \"" + task.InputFile + "\"";
}

void TConvertThreadV::SafeExecute() {
  TRunOutcome outcome;
  outcome.TaskCount = TaskCount();
  outcome.Tasks.resize(FTaskFlags.size());
  bool escaped = false;
  // Whatever leaves the run becomes the task's failure; nothing reaches the thread's edge.
  auto fail = [&](const std::string& text, TRunResult result) {
    RecordFailure(outcome, text, result);
    FEndingFailure = text;
    escaped = true;
  };
  try {
    RunTasks(outcome);
  } catch (const ECancelled& e) {
    fail(e.what(), TRunResult::rrCancelled);
  } catch (const std::bad_alloc&) {
    fail(NoMemoryText(FTaskFlags[static_cast<size_t>(CurrentIndex())]), TRunResult::rrFailed);
  } catch (const std::exception& e) {
    fail(e.what(), TRunResult::rrFailed);
  } catch (...) {
    fail("Unknown error", TRunResult::rrFailed);
  }
  outcome.Skipped = outcome.TaskCount - outcome.Converted - outcome.Failed;
  // A failure that ended the run is posted now: alone after an error that left the run, then
  // the end of run after a cancel the frame reader noticed. Every other run (also one that
  // went on after failures, posted as they came) ends with the end of run alone.
  if (!FEndingFailure) outcome.Ending = TRunEnding::reFinish;
  else if (outcome.Result == TRunResult::rrCancelled && !escaped) outcome.Ending = TRunEnding::reFailureThenFinish;
  else outcome.Ending = TRunEnding::reFailure;
  if (FRunConfig.Log) {
    FRunConfig.Log->LogTimeMsg("Video : End of run: " + std::to_string(outcome.Converted) + " of " +
                               std::to_string(outcome.TaskCount) + " converted, " + std::to_string(outcome.Failed) +
                               " failed or cancelled, " + std::to_string(outcome.Skipped) + " skipped or not started");
  }
  EndRun(std::move(outcome));
}

void TConvertThreadV::EndRun(TRunOutcome outcome) {
  auto shared = std::make_shared<const TRunOutcome>(outcome);
  const bool postFailure = outcome.Ending != TRunEnding::reFinish;
  const bool postFinish = outcome.Ending != TRunEnding::reFailure;
  {
    // Set before the last message goes out: a client that reads the worker on that message
    // finds the outcome there.
    std::lock_guard guard(FLock);
    FOutcome = outcome;
  }
  if (postFailure) PostErrMessage(outcome.Result == TRunResult::rrCancelled, postFinish ? nullptr : shared);
  if (postFinish) {
    TMessage message = FinishMessage(FRunConfig, outcome.Converted, outcome.FirstConverted);
    message.Outcome = shared;
    CheckPostMessage(FRunConfig.Handle, message);
  }
  {
    std::lock_guard guard(FLock);
    FEnded = true;
  }
  FEndChanged.notify_all();
  WakeMainThread();
}

// Only reached when posting itself failed; the run still ends, as a failure.
void TConvertThreadV::DoThreadError(const std::string& message) {
  TSafeThread::DoThreadError(message);
  SetErrorText(message);
  {
    std::lock_guard guard(FLock);
    if (!FEnded) {
      FOutcome.Result = TRunResult::rrFailed;
      FOutcome.Ending = TRunEnding::reFailure;
      FOutcome.TaskCount = TaskCount();
      FOutcome.ErrorText = message;
      FEnded = true;
    }
  }
  FEndChanged.notify_all();
  WakeMainThread();
}

}  // namespace framvex
