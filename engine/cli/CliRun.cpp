#include "CliRun.h"

#include <unistd.h>

#include <deque>
#include <iostream>
#include <mutex>

#include "ConvertThread.h"
#include "RunMessages.h"
#include "util/FileUtils.h"
#include "util/MainThreadDispatcher.h"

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

TOverwriteFlag AskUser(const std::string& fileName, std::istream& in, std::ostream& err) {
  for (;;) {
    err << "\n\"" << fileName << "\" exists. Overwrite? [y]es, [a]ll, [n]o, [c]ancel: " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) return owCancel;
    if (answer == "y" || answer == "Y") return owOverwrite;
    if (answer == "a" || answer == "A") return owOverwriteAll;
    if (answer == "n" || answer == "N") return owNo;
    if (answer == "c" || answer == "C") return owCancel;
  }
}

}  // namespace

int RunConversion(const TCliOptions& options, TAskMode askMode, std::istream& in, std::ostream& err) {
  TQueueDispatcher dispatcher;
  const TMainThreadDispatcherScope installed(&dispatcher);
  TQueueTarget target(dispatcher);

  TConfigFlagV config;
  config.Handle = &target;
  config.Mode = options.Mode;
  config.RunId = 1;
  config.Log = LogObj();
  if (askMode == TAskMode::amAsk) {
    config.OverwritePrompt = [&](const std::string& fileName) { return AskUser(fileName, in, err); };
  } else if (askMode == TAskMode::amSkip) {
    config.OverwritePrompt = [&](const std::string& fileName) {
      err << "\nSkipped: \"" << fileName << "\" exists (give --overwrite to replace it)\n";
      return owNo;
    };
  }

  TConvertThreadV worker(options.Tasks, config);
  const bool interactive = isatty(STDERR_FILENO) != 0;
  int lastDecile = -1;
  auto handle = [&] {
    for (const TMessage& raw : target.Take()) {
      const TRunMessage m(raw, config);
      const int index = m.TaskIndex();
      const bool known = index >= 0 && index < static_cast<int>(options.Tasks.size());
      const std::string name = known ? options.Tasks[static_cast<size_t>(index)].InputFile : "";
      const std::string counter = "[" + std::to_string(index + 1) + "/" + std::to_string(options.Tasks.size()) + "] ";
      switch (m.Kind()) {
        case TRunMessageKind::rmProgress:
          // On a terminal the line is redrawn; in a log only every tenth percent gets a line.
          if (interactive) {
            err << "\r" << counter << name << " " << m.Percent() << "%" << std::flush;
          } else if (m.Percent() / 10 != lastDecile) {
            lastDecile = m.Percent() / 10;
            err << counter << name << " " << m.Percent() << "%\n";
          }
          break;
        case TRunMessageKind::rmTaskDone:
          lastDecile = -1;
          err << (interactive ? "\r" : "") << counter << name << " done: "
              << (known ? options.Tasks[static_cast<size_t>(index)].OutputPath : "") << "\n";
          break;
        case TRunMessageKind::rmFailure:
          if (m.IsCancel()) {
            err << "\nCancelled while converting \"" << name << "\"\n";
          } else {
            err << "\nError converting \"" << name << "\": " << m.FailureText() << "\n";
          }
          break;
        case TRunMessageKind::rmFinish:
          err << "Finished: " << m.CompletedCount() << " of " << options.Tasks.size() << " converted\n";
          break;
        default: break;
      }
    }
  };
  worker.Start();
  dispatcher.ServeUntil([&] {
    handle();
    return worker.Ended();
  });
  const TRunOutcome outcome = worker.WaitForEnd();
  handle();
  switch (outcome.Result) {
    case TRunResult::rrSucceeded: return 0;
    case TRunResult::rrCancelled: return 2;
    default: return 1;
  }
}

}  // namespace framvex::cli
