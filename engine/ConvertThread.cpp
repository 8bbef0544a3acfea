#include "framvex/ConvertThread.h"

#include <new>

#include "BaseImage2Video.h"
#include "ConverterFactory.h"
#include "framvex/PlannedOutputs.h"
#include "framvex/util/Errors.h"
#include "framvex/util/FileUtils.h"
#include "framvex/util/MainThreadDispatcher.h"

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
  TMessage message = FailureMessage(FRunConfig, CurrentIndex(), ErrorText(), cancel);
  message.Outcome = std::move(outcome);
  CheckPostMessage(FRunConfig.Handle, message);
}

void TConvertThreadV::RecordFailure(TRunOutcome& outcome, const std::string& text, TRunResult result) {
  SetErrorText(text);
  outcome.Result = result;
  outcome.Failed = 1;
  outcome.FailedIndex = CurrentIndex();
  outcome.ErrorText = text;
}

void TConvertThreadV::RunTasks(TRunOutcome& outcome) {
  for (size_t i = 0; i < FTaskFlags.size(); ++i) {
    FCurrentIndex = static_cast<int>(i);
    const TConvertFlagV& task = FTaskFlags[i];
    if (AskAboutExistingOutput(task)) {
      if (FOverwriteFlag == owNo) continue;
      if (FOverwriteFlag == owCancel) {
        outcome.Result = TRunResult::rrCancelled;
        break;
      }
    }
    std::unique_ptr<TBaseImage2Video> converter = CreateConverter(task, FRunConfig);
    converter->Thread = this;
    if (FRunConfig.Mode == cmImageSerial) {
      converter->ConvertToImageSerial();
    } else {
      converter->ConvertToVideo();
      const std::string error = converter->ErrorText();
      if (!error.empty()) {
        RecordFailure(outcome, error, converter->StoppedByCancel() ? TRunResult::rrCancelled : TRunResult::rrFailed);
        return;
      }
      converter->PostSuccessMessage();
    }
    ++outcome.Converted;
    if (outcome.FirstConverted < 0) outcome.FirstConverted = static_cast<int>(i);
  }
}

void TConvertThreadV::SafeExecute() {
  TRunOutcome outcome;
  outcome.TaskCount = TaskCount();
  bool escaped = false;
  // Whatever leaves the run becomes the task's failure; nothing reaches the thread's edge.
  auto fail = [&](const std::string& text, TRunResult result) {
    RecordFailure(outcome, text, result);
    escaped = true;
  };
  try {
    RunTasks(outcome);
  } catch (const ECancelled& e) {
    fail(e.what(), TRunResult::rrCancelled);
  } catch (const std::bad_alloc&) {
    fail("Not enough memory to convert \"" + FTaskFlags[static_cast<size_t>(CurrentIndex())].InputFile + "\"",
         TRunResult::rrFailed);
  } catch (const std::exception& e) {
    fail(e.what(), TRunResult::rrFailed);
  } catch (...) {
    fail("Unknown error", TRunResult::rrFailed);
  }
  outcome.Skipped = outcome.TaskCount - outcome.Converted - outcome.Failed;
  // An error that left the run posts its failure alone; a cancel the frame reader noticed (the
  // converter's own error text) is followed by the end of run, as is every run without error.
  if (outcome.Failed == 0) outcome.Ending = TRunEnding::reFinish;
  else if (outcome.Result == TRunResult::rrCancelled && !escaped) outcome.Ending = TRunEnding::reFailureThenFinish;
  else outcome.Ending = TRunEnding::reFailure;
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
