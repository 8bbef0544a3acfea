#include "CliRun.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

#include "ConvertThread.h"
#include "MemoryBudget.h"
#include "PlannedOutputs.h"
#include "RunMessages.h"
#include "ShownName.h"
#include "util/Cores.h"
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

// A task's text for one line: its file names quoted when they hold control characters (a
// newline in a name would break the line), the text's own line breaks joined.
std::string OneLine(std::string text, const TCliTask& task) {
  text = WithShownName(WithShownName(std::move(text), task.Input), task.Flag.OutputPath);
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

// The engine's main-thread calls (the overwrite question, nothing else here) run in place on
// the worker that makes them: the question then waits there for its turn in task order, and
// hands the terminal to the run's loop. Waking reaches that loop, so it sees a worker end.
class TInPlaceDispatcher : public IMainThreadDispatcher {
public:
  explicit TInPlaceDispatcher(TQueueDispatcher& loop) : FLoop(loop) {}
  void RunSync(const std::function<void()>& call) override { call(); }
  void ServeUntil(const std::function<bool()>& done) override { FLoop.ServeUntil(done); }
  void Wake() override { FLoop.Wake(); }

private:
  TQueueDispatcher& FLoop;
};

class TCliRun {
public:
  TCliRun(const TCliOptions& options, TAskMode askMode, int answerFd, std::ostream& err, TCancelSignals* interrupt)
      : FOptions(options), FAskMode(askMode), FAnswerFd(answerFd),
        FReport(err, isatty(STDERR_FILENO) != 0, options.Quiet),
        FInterrupt(interrupt), FTarget(FDispatcher), FInPlace(FDispatcher), FTasks(options.Tasks.size()) {}

  int Run();

private:
  enum class TTaskEnd { teConverted, teFailed, teSkipped, teCancelled };
  enum class TLineKind { lkProgress, lkLine, lkNote };
  // A question a worker waits on, about its task's existing output.
  struct TQuestion {
    std::string First;
    size_t Others = 0;
    std::optional<TOverwriteFlag> Answer;
  };
  struct TTaskState {
    std::unique_ptr<TConvertThreadV> Worker;
    bool Started = false;
    bool Ended = false;
    TTaskEnd End = TTaskEnd::teSkipped;
    int LastDecile = -1;
    // Lines of a task after the first unfinished one wait for their turn.
    std::vector<std::pair<TLineKind, std::string>> Held;
    std::optional<TQuestion> Question;
    int64_t PeakBytes = -1;  // estimated once, before it may start; counted while it runs
  };

  // One pass over what changed: ended workers, messages, questions, new starts. True once
  // every task has ended and its lines are out.
  bool Step();
  void Start(size_t index);
  // Whether the task's estimated peak fits beside the running tasks' (--memory).
  bool FitsMemory(size_t index);
  void Handle();
  // Answers the questions whose turn it is; in a terminal only the first unfinished task's.
  void Answer();
  TOverwriteFlag AskInTurn(size_t index, const std::string& first, size_t others);
  void Stop();
  void Emit(size_t index, TLineKind kind, const std::string& text);
  void Show(TLineKind kind, const std::string& text);
  void Fail(size_t index, const std::string& text);
  // Overwrite, skip or cancel for outputs that exist; asks on a terminal.
  TOverwriteFlag Decide(size_t index, const std::string& first, size_t others);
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
  TInPlaceDispatcher FInPlace;
  size_t FJobs = 1;
  int64_t FMemoryBudget = 0;   // for the running tasks' estimated peaks together
  int64_t FRunningBytes = 0;
  bool FOverwriteAll = false;
  bool FStopping = false;     // a cancel: nothing more starts; main thread only
  size_t FNext = 0;           // the next task to start
  size_t FHead = 0;           // the first task whose lines are not all out
  size_t FRunning = 0;
  std::vector<TTaskState> FTasks;
  std::mutex FWorkerLock;     // the workers, for the cancel request from the signal watcher
  std::mutex FQuestionLock;   // the questions, between the workers and the main thread
  std::condition_variable FAnswered;
  bool FRefuseQuestions = false;  // under FQuestionLock: every question is answered "cancel"
};

void TCliRun::Show(TLineKind kind, const std::string& text) {
  switch (kind) {
    case TLineKind::lkProgress: FReport.Progress(text); break;
    case TLineKind::lkLine: FReport.Line(text); break;
    case TLineKind::lkNote: FReport.Note(text); break;
  }
}

void TCliRun::Emit(size_t index, TLineKind kind, const std::string& text) {
  if (index == FHead) Show(kind, text);
  // A redrawn line of the past says nothing once its task's turn comes.
  else if (kind != TLineKind::lkProgress || !FReport.Terminal()) FTasks[index].Held.emplace_back(kind, text);
}

TOverwriteFlag TCliRun::Decide(size_t index, const std::string& first, size_t others) {
  if (FOverwriteAll || FAskMode == TAskMode::amOverwrite) return owOverwrite;
  const std::string what = others == 0 ? "\"" + first + "\" exists"
                                       : "\"" + first + "\" and " + std::to_string(others) + " more of its pictures exist";
  if (FAskMode == TAskMode::amSkip) {
    Emit(index, TLineKind::lkNote, OneLine(Counter(index) + "Skipped \"" + FOptions.Tasks[index].Input + "\": " + what +
                                               " (give --overwrite to replace)", FOptions.Tasks[index]));
    return owNo;
  }
  for (;;) {
    FReport.Question(OneLine(Counter(index) + what, FOptions.Tasks[index]) + ". Overwrite? [y]es, [a]ll, [n]o, [c]ancel: ");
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

// On the worker's thread: waits until the main thread has answered.
TOverwriteFlag TCliRun::AskInTurn(size_t index, const std::string& first, size_t others) {
  std::unique_lock lock(FQuestionLock);
  if (FRefuseQuestions) return owCancel;
  FTasks[index].Question = TQuestion{first, others, std::nullopt};
  FDispatcher.Wake();
  FAnswered.wait(lock, [&] { return FTasks[index].Question->Answer.has_value(); });
  const TOverwriteFlag answer = *FTasks[index].Question->Answer;
  FTasks[index].Question.reset();
  return answer;
}

void TCliRun::Answer() {
  for (size_t i = FHead; i < FNext; ++i) {
    std::optional<TQuestion> asked;
    {
      std::lock_guard guard(FQuestionLock);
      if (FTasks[i].Question && !FTasks[i].Question->Answer) asked = FTasks[i].Question;
    }
    if (!asked) continue;
    // A question on the terminal comes in task order, after the lines of the tasks before it,
    // and its answer ("all") may decide the questions after it.
    if (FAskMode == TAskMode::amAsk && !FOverwriteAll && i != FHead) continue;
    const TOverwriteFlag answer = FStopping ? owCancel : Decide(i, asked->First, asked->Others);
    {
      std::lock_guard guard(FQuestionLock);
      FTasks[i].Question->Answer = answer;
    }
    FAnswered.notify_all();
    if (answer == owCancel) Stop();
  }
}

// Cancels every task that runs and starts no more; the questions waiting are answered "cancel".
void TCliRun::Stop() {
  FStopping = true;
  {
    std::lock_guard guard(FWorkerLock);
    for (TTaskState& t : FTasks)
      if (t.Worker) t.Worker->Cancel();
  }
  {
    std::lock_guard guard(FQuestionLock);
    FRefuseQuestions = true;
    for (TTaskState& t : FTasks)
      if (t.Question && !t.Question->Answer) t.Question->Answer = owCancel;
  }
  FAnswered.notify_all();
}

void TCliRun::Handle() {
  for (const TMessage& raw : FTarget.Take()) {
    const TRunMessage m(raw);
    // Each task is its own run, numbered from 1 in task order.
    if (m.RunId() < 1 || m.RunId() > FTasks.size()) continue;
    const size_t index = static_cast<size_t>(m.RunId() - 1);
    const TCliTask& task = FOptions.Tasks[index];
    const std::string head = Counter(index) + ShownName(task.Input);
    TTaskState& state = FTasks[index];
    switch (m.Kind()) {
      case TRunMessageKind::rmProgress:
        // On a terminal the line is redrawn; in a log only every tenth percent gets a line.
        if (FReport.Terminal() || m.Percent() / 10 != state.LastDecile) {
          state.LastDecile = m.Percent() / 10;
          Emit(index, TLineKind::lkProgress, head + " " + std::to_string(m.Percent()) + "%");
        }
        break;
      case TRunMessageKind::rmTaskDone:
        Emit(index, TLineKind::lkNote, head + " done: " + ShownName(task.Flag.OutputPath));
        // Shown even when quiet: the output lacks what the input lost.
        if (!m.WarningText().empty()) Emit(index, TLineKind::lkLine, head + ": " + m.WarningText());
        break;
      case TRunMessageKind::rmFailure:
        if (m.IsCancel()) Emit(index, TLineKind::lkNote, head + " cancelled");
        else Emit(index, TLineKind::lkLine, head + " failed: " + OneLine(m.FailureText(), task));
        break;
      default: break;
    }
  }
}

void TCliRun::Fail(size_t index, const std::string& text) {
  const TCliTask& task = FOptions.Tasks[index];
  Emit(index, TLineKind::lkLine, Counter(index) + ShownName(task.Input) + " failed: " + OneLine(text, task));
  FTasks[index].Ended = true;
  FTasks[index].End = TTaskEnd::teFailed;
}

void TCliRun::Start(size_t index) {
  const TCliTask& task = FOptions.Tasks[index];
  TTaskState& state = FTasks[index];
  state.Started = true;
  if (!task.Problem.empty()) return Fail(index, task.Problem);
  // "Cannot open video encoder: Invalid argument" would say nothing of the limit.
  if (const std::string problem = PlannedOutputProblem(task.Flag, FOptions.Mode); !problem.empty())
    return Fail(index, problem);

  TConfigFlagV config;
  config.Handle = &FTarget;
  config.Mode = FOptions.Mode;
  config.RunId = index + 1;
  config.Log = LogObj();
  // The worker asks before the task writes anything; for a series about the first of its
  // pictures that exist.
  config.OverwritePrompt = [this, index](const std::string& fileName, int existingCount) {
    return AskInTurn(index, fileName, static_cast<size_t>(existingCount > 1 ? existingCount - 1 : 0));
  };
  auto worker = std::make_unique<TConvertThreadV>(std::vector<TConvertFlagV>{task.Flag}, config);
  {
    std::lock_guard guard(FWorkerLock);
    state.Worker = std::move(worker);
    if (FStopping || (FInterrupt && FInterrupt->Requested())) state.Worker->Cancel();
  }
  state.Worker->Start();
  ++FRunning;
  FRunningBytes += state.PeakBytes;
}

bool TCliRun::FitsMemory(size_t index) {
  TTaskState& state = FTasks[index];
  const TCliTask& task = FOptions.Tasks[index];
  if (state.PeakBytes < 0) state.PeakBytes = task.Problem.empty() ? EstimatedPeakBytes(task.Flag, FOptions.Mode) : 0;
  return FitsMemoryBudget(FRunningBytes, static_cast<int>(FRunning), state.PeakBytes, FMemoryBudget);
}

bool TCliRun::Step() {
  if (!FStopping && FInterrupt && FInterrupt->Requested()) Stop();
  // Read before the messages: a worker posts its last message before it counts as ended.
  std::vector<size_t> ended;
  for (size_t i = FHead; i < FNext; ++i)
    if (FTasks[i].Worker && FTasks[i].Worker->Ended()) ended.push_back(i);
  Handle();
  for (size_t i : ended) {
    TTaskState& state = FTasks[i];
    const TRunOutcome outcome = state.Worker->WaitForEnd();
    {
      std::lock_guard guard(FWorkerLock);
      state.Worker.reset();
    }
    --FRunning;
    FRunningBytes -= state.PeakBytes;
    state.Ended = true;
    if (outcome.Result == TRunResult::rrCancelled) state.End = TTaskEnd::teCancelled;
    else if (outcome.Result == TRunResult::rrFailed) state.End = TTaskEnd::teFailed;
    else state.End = outcome.Converted > 0 ? TTaskEnd::teConverted : TTaskEnd::teSkipped;
    // A task cancelled by its own question stops the run, as the answer "cancel" says.
    if (state.End == TTaskEnd::teCancelled && !FStopping) Stop();
  }
  for (;;) {
    Answer();
    // The tasks whose lines are all out make room for the next one's, whose question may wait.
    bool moved = false;
    while (FHead < FNext && FTasks[FHead].Ended) {
      moved = true;
      if (++FHead < FNext) {
        for (const auto& [kind, text] : FTasks[FHead].Held) Show(kind, text);
        FTasks[FHead].Held.clear();
      }
    }
    if (!FStopping && FNext < FTasks.size() && FRunning < FJobs && FitsMemory(FNext)) {
      // A task that fails before it starts leaves its place at once.
      Start(FNext++);
      continue;
    }
    if (!moved) break;
  }
  return FHead >= FTasks.size() || (FStopping && FHead >= FNext);
}

int TCliRun::Run() {
  FJobs = FOptions.Jobs > 0 ? FOptions.Jobs : DefaultJobs();
  FMemoryBudget = FOptions.MemoryBytes > 0 ? FOptions.MemoryBytes : DefaultMemoryBudget();
  const TMainThreadDispatcherScope installed(&FInPlace);
  if (FInterrupt) {
    FInterrupt->OnSignal([this] {
      std::lock_guard guard(FWorkerLock);
      for (TTaskState& t : FTasks)
        if (t.Worker) t.Worker->Cancel();
      FDispatcher.Wake();
    });
  }
  FDispatcher.ServeUntil([this] { return Step(); });
  if (FInterrupt) FInterrupt->OnSignal(nullptr);

  const size_t total = FOptions.Tasks.size();
  size_t converted = 0, skipped = 0;
  bool cancelled = FStopping;
  std::vector<std::string> failedNames;
  for (size_t i = 0; i < total; ++i) {
    if (!FTasks[i].Ended) continue;
    switch (FTasks[i].End) {
      case TTaskEnd::teConverted: ++converted; break;
      case TTaskEnd::teSkipped: ++skipped; break;
      case TTaskEnd::teFailed: failedNames.push_back(FOptions.Tasks[i].Input); break;
      case TTaskEnd::teCancelled: cancelled = true; break;
    }
  }

  std::string summary = (cancelled ? "Cancelled: " : "Finished: ") + std::to_string(converted) + " of " +
                        std::to_string(total) + " converted";
  if (!failedNames.empty()) summary += ", " + std::to_string(failedNames.size()) + " failed";
  if (skipped > 0) summary += ", " + std::to_string(skipped) + " skipped";
  // Quiet: each failure was named in its turn, with its reason.
  FReport.Note(summary);
  if (!failedNames.empty()) {
    FReport.Note("Failed:");
    for (const std::string& name : failedNames) FReport.Note("  " + ShownName(name));
  }
  if (cancelled && FInterrupt && FInterrupt->Requested()) return SignalExitStatus(FInterrupt->Signal());
  // A cancel answered at a question leaves inputs unconverted: not a success.
  if (cancelled) return kExitFailed;
  return failedNames.empty() ? kExitDone : kExitFailed;
}

}  // namespace

// One task per core the process may run on: on a corpus batch more tasks than cores bought
// nothing but memory, fewer left cores idle.
size_t DefaultJobs() { return static_cast<size_t>(UsableCores()); }

int RunConversion(const TCliOptions& options, TAskMode askMode, int answerFd, std::ostream& err,
                  TCancelSignals* interrupt) {
  TCliRun run(options, askMode, answerFd, err, interrupt);
  return run.Run();
}

}  // namespace framvex::cli
