#include "CliRun.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "ConvertThread.h"
#include "PlannedOutputs.h"
#include "RunMessages.h"
#include "util/FileUtils.h"
#include "util/MainThreadDispatcher.h"
#include "util/Rounding.h"

namespace framvex::cli {

namespace {

// Collects the worker's messages for the main thread and wakes it.
class TQueueTarget : public IMessageTarget {
public:
  explicit TQueueTarget(TQueueDispatcher& dispatcher) : FDispatcher(dispatcher) {}
  void Post(const TMessage& message) override {
    {
      std::lock_guard guard(FLock);
      FMessages.push_back(message);
    }
    FDispatcher.Wake();
  }
  std::deque<TMessage> Take() {
    std::lock_guard guard(FLock);
    std::deque<TMessage> taken;
    taken.swap(FMessages);
    return taken;
  }

private:
  TQueueDispatcher& FDispatcher;
  std::mutex FLock;
  std::deque<TMessage> FMessages;
};

// Lines to standard error. On a terminal the progress line is redrawn in place; whatever comes
// next replaces it or starts below it, so it never runs into a question. Quiet leaves only the
// errors and the questions.
class TReporter {
public:
  TReporter(std::ostream& err, bool terminal, bool quiet) : FErr(err), FTerminal(terminal), FQuiet(quiet) {}
  void Progress(const std::string& text) {
    if (FQuiet) return;
    if (!FTerminal) {
      FErr << text << "\n";
      return;
    }
    FErr << "\r" << text << Padding(text) << std::flush;
    FOpenLength = text.size();
  }
  void Line(const std::string& text) {
    if (FOpenLength > 0) FErr << "\r" << text << Padding(text);
    else FErr << text;
    FErr << "\n" << std::flush;
    FOpenLength = 0;
  }
  // A line that reports no error.
  void Note(const std::string& text) {
    if (!FQuiet) Line(text);
  }
  void Question(const std::string& text) {
    if (FOpenLength > 0) FErr << "\n";
    FOpenLength = 0;
    FErr << text << std::flush;
  }
  bool Terminal() const { return FTerminal; }

private:
  std::string Padding(const std::string& text) const {
    return std::string(text.size() < FOpenLength ? FOpenLength - text.size() : 0, ' ');
  }
  std::ostream& FErr;
  bool FTerminal = false;
  bool FQuiet = false;
  size_t FOpenLength = 0;  // length of the progress line on screen; 0 when none
};

// Engine texts may carry the Windows line break of a message box.
std::string OneLine(std::string text) {
  for (size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string::npos;) {
    const size_t end = text.find_first_not_of("\r\n", at);
    text.replace(at, (end == std::string::npos ? text.size() : end) - at, " ");
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// One line read from Fd; none at the end of the input or when WakeFd turns readable (a signal).
std::optional<std::string> ReadAnswer(int fd, int wakeFd) {
  std::string line;
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) return std::nullopt;
    char c = 0;
    const ssize_t got = ::read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return line.empty() ? std::nullopt : std::optional(line);
    if (c == '\n') return line;
    line += c;
  }
}

class TCliRun {
public:
  TCliRun(const TCliOptions& options, TAskMode askMode, int answerFd, std::ostream& err, TCancelSignals* interrupt)
      : FOptions(options), FAskMode(askMode), FAnswerFd(answerFd),
        FReport(err, isatty(STDERR_FILENO) != 0, options.Quiet),
        FInterrupt(interrupt), FTarget(FDispatcher) {}

  int Run();

private:
  enum class TTaskEnd { teConverted, teFailed, teSkipped, teCancelled };
  TTaskEnd RunTask(size_t index);
  TTaskEnd Fail(size_t index, const std::string& text);
  // Overwrite, skip or cancel for outputs that exist; asks on a terminal.
  TOverwriteFlag Decide(size_t index, const std::string& first, size_t others);
  void Handle(size_t index);
  std::string Counter(size_t index) const {
    return "[" + std::to_string(index + 1) + "/" + std::to_string(FOptions.Tasks.size()) + "] ";
  }

  const TCliOptions& FOptions;
  TAskMode FAskMode;
  int FAnswerFd;
  TReporter FReport;
  TCancelSignals* FInterrupt;
  TQueueDispatcher FDispatcher;
  TQueueTarget FTarget;
  bool FOverwriteAll = false;
  uint64_t FRunId = 0;
  int FLastDecile = -1;
  std::mutex FWorkerLock;
  TConvertThreadV* FWorker = nullptr;  // the conversion in progress, for the cancel request
  std::vector<std::string> FFailedNames;
};

TOverwriteFlag TCliRun::Decide(size_t index, const std::string& first, size_t others) {
  if (FOverwriteAll || FAskMode == TAskMode::amOverwrite) return owOverwrite;
  const std::string what = others == 0 ? "\"" + first + "\" exists"
                                       : "\"" + first + "\" and " + std::to_string(others) + " more of its pictures exist";
  if (FAskMode == TAskMode::amSkip) {
    FReport.Note(Counter(index) + "Skipped \"" + FOptions.Tasks[index].Input + "\": " + what +
                 " (give --overwrite to replace)");
    return owNo;
  }
  for (;;) {
    FReport.Question(Counter(index) + what + ". Overwrite? [y]es, [a]ll, [n]o, [c]ancel: ");
    const std::optional<std::string> answer = ReadAnswer(FAnswerFd, FInterrupt ? FInterrupt->WakeFd() : -1);
    if (!answer) {
      FReport.Question("\n");
      return owCancel;
    }
    if (*answer == "y" || *answer == "Y") return owOverwrite;
    if (*answer == "a" || *answer == "A") {
      FOverwriteAll = true;
      return owOverwrite;
    }
    if (*answer == "n" || *answer == "N") return owNo;
    if (*answer == "c" || *answer == "C") return owCancel;
  }
}

void TCliRun::Handle(size_t index) {
  const TCliTask& task = FOptions.Tasks[index];
  const std::string head = Counter(index) + task.Input;
  for (const TMessage& raw : FTarget.Take()) {
    const TRunMessage m(raw);
    if (m.RunId() != FRunId) continue;
    switch (m.Kind()) {
      case TRunMessageKind::rmProgress:
        // On a terminal the line is redrawn; in a log only every tenth percent gets a line.
        if (FReport.Terminal() || m.Percent() / 10 != FLastDecile) {
          FLastDecile = m.Percent() / 10;
          FReport.Progress(head + " " + std::to_string(m.Percent()) + "%");
        }
        break;
      case TRunMessageKind::rmTaskDone: FReport.Note(head + " done: " + task.Flag.OutputPath); break;
      case TRunMessageKind::rmFailure:
        if (m.IsCancel()) FReport.Note(head + " cancelled");
        else FReport.Line(head + " failed: " + OneLine(m.FailureText()));
        break;
      default: break;
    }
  }
}

TCliRun::TTaskEnd TCliRun::Fail(size_t index, const std::string& text) {
  FReport.Line(Counter(index) + FOptions.Tasks[index].Input + " failed: " + OneLine(text));
  return TTaskEnd::teFailed;
}

TCliRun::TTaskEnd TCliRun::RunTask(size_t index) {
  const TCliTask& task = FOptions.Tasks[index];
  if (!task.Problem.empty()) return Fail(index, task.Problem);
  // "Cannot open video encoder: Invalid argument" would say nothing of the limit.
  if (const std::string problem = PlannedOutputProblem(task.Flag, FOptions.Mode); !problem.empty())
    return Fail(index, problem);

  TConfigFlagV config;
  config.Handle = &FTarget;
  config.Mode = FOptions.Mode;
  config.RunId = ++FRunId;
  config.Log = LogObj();
  // The worker asks on this thread, before the task writes anything; for a series about the
  // first of its pictures that exist.
  config.OverwritePrompt = [this, index](const std::string& fileName, int existingCount) {
    return Decide(index, fileName, static_cast<size_t>(existingCount > 1 ? existingCount - 1 : 0));
  };
  FLastDecile = -1;
  TConvertThreadV worker({task.Flag}, config);
  {
    std::lock_guard guard(FWorkerLock);
    FWorker = &worker;
    if (FInterrupt && FInterrupt->Requested()) worker.Cancel();
  }
  worker.Start();
  FDispatcher.ServeUntil([&] {
    Handle(index);
    return worker.Ended();
  });
  const TRunOutcome outcome = worker.WaitForEnd();
  Handle(index);
  {
    std::lock_guard guard(FWorkerLock);
    FWorker = nullptr;
  }
  if (outcome.Result == TRunResult::rrCancelled) return TTaskEnd::teCancelled;
  if (outcome.Result == TRunResult::rrFailed) return TTaskEnd::teFailed;
  return outcome.Converted > 0 ? TTaskEnd::teConverted : TTaskEnd::teSkipped;
}

int TCliRun::Run() {
  const TMainThreadDispatcherScope installed(&FDispatcher);
  if (FInterrupt) {
    FInterrupt->OnSignal([this] {
      std::lock_guard guard(FWorkerLock);
      if (FWorker) FWorker->Cancel();
      FDispatcher.Wake();
    });
  }
  const size_t total = FOptions.Tasks.size();
  size_t converted = 0, skipped = 0;
  bool cancelled = false;
  for (size_t i = 0; i < total && !cancelled; ++i) {
    if (FInterrupt && FInterrupt->Requested()) {
      cancelled = true;
      break;
    }
    switch (RunTask(i)) {
      case TTaskEnd::teConverted: ++converted; break;
      case TTaskEnd::teSkipped: ++skipped; break;
      case TTaskEnd::teFailed: FFailedNames.push_back(FOptions.Tasks[i].Input); break;
      case TTaskEnd::teCancelled: cancelled = true; break;
    }
  }
  if (FInterrupt) FInterrupt->OnSignal(nullptr);

  std::string summary = (cancelled ? "Cancelled: " : "Finished: ") + std::to_string(converted) + " of " +
                        std::to_string(total) + " converted";
  if (!FFailedNames.empty()) summary += ", " + std::to_string(FFailedNames.size()) + " failed";
  if (skipped > 0) summary += ", " + std::to_string(skipped) + " skipped";
  // Quiet: each failure was named in its turn, with its reason.
  FReport.Note(summary);
  if (!FFailedNames.empty()) {
    FReport.Note("Failed:");
    for (const std::string& name : FFailedNames) FReport.Note("  " + name);
  }
  if (cancelled && FInterrupt && FInterrupt->Requested()) return SignalExitStatus(FInterrupt->Signal());
  // A cancel answered at a question leaves inputs unconverted: not a success.
  if (cancelled) return kExitFailed;
  return FFailedNames.empty() ? kExitDone : kExitFailed;
}

}  // namespace

int RunConversion(const TCliOptions& options, TAskMode askMode, int answerFd, std::ostream& err,
                  TCancelSignals* interrupt) {
  TCliRun run(options, askMode, answerFd, err, interrupt);
  return run.Run();
}

}  // namespace framvex::cli
