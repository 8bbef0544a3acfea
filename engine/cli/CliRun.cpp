#include "CliRun.h"

#include <unistd.h>

#include <deque>
#include <iostream>
#include <mutex>

#include "ConvertThread.h"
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
  IMainThreadDispatcher* previous = MainThreadDispatcher();
  SetMainThreadDispatcher(&dispatcher);
  TQueueTarget target(dispatcher);

  bool cancelled = false;
  TConfigFlagV config;
  config.Handle = &target;
  config.Mode = options.Mode;
  config.RunId = 1;
  config.Log = LogObj();
  if (askMode == TAskMode::amAsk) {
    config.OverwritePrompt = [&](const std::string& fileName) {
      const TOverwriteFlag answer = AskUser(fileName, in, err);
      if (answer == owCancel) cancelled = true;
      return answer;
    };
  } else if (askMode == TAskMode::amSkip) {
    config.OverwritePrompt = [&](const std::string& fileName) {
      err << "\nSkipped: \"" << fileName << "\" exists (give --overwrite to replace it)\n";
      return owNo;
    };
  }

  std::vector<const TConvertFlagV*> tasks;
  for (const TConvertFlagV& t : options.Tasks) tasks.push_back(&t);
  TConvertThreadV worker(tasks, config);

  int status = 0;
  bool finished = false;
  const bool interactive = isatty(STDERR_FILENO) != 0;
  int lastDecile = -1;
  auto handle = [&] {
    for (const TMessage& m : target.Take()) {
      const int index = static_cast<int>(m.Msg == config.ProgressMsg ? (m.WParam & 0xFFFF) : m.LParam);
      const std::string name =
          index >= 0 && index < static_cast<int>(options.Tasks.size()) ? options.Tasks[index].InputFile : "";
      if (m.Msg == config.ProgressMsg) {
        // On a terminal the line is redrawn; in a log only every tenth percent gets a line.
        if (interactive) {
          err << "\r[" << index + 1 << "/" << options.Tasks.size() << "] " << name << " " << m.LParam << "%" << std::flush;
        } else if (m.LParam / 10 != lastDecile) {
          lastDecile = static_cast<int>(m.LParam / 10);
          err << "[" << index + 1 << "/" << options.Tasks.size() << "] " << name << " " << m.LParam << "%\n";
        }
      } else if (m.Msg == config.DoneMsg) {
        lastDecile = -1;
        err << (interactive ? "\r[" : "[") << index + 1 << "/" << options.Tasks.size() << "] " << name << " done: "
            << options.Tasks[index].OutputPath << "\n";
      } else if (m.Msg == config.ErrorMsg) {
        err << "\nError converting \"" << name << "\": " << m.Text << "\n";
        status = 1;
        finished = true;
      } else if (m.Msg == config.FinishMsg) {
        err << "Finished: " << m.WParam << " of " << options.Tasks.size() << " converted\n";
        finished = true;
      }
    }
  };
  worker.Start();
  dispatcher.WaitAndDrain([&] {
    handle();
    return worker.Finished();
  });
  worker.WaitFor();
  handle();
  SetMainThreadDispatcher(previous);
  if (!finished) status = 1;
  if (status == 0 && cancelled) status = 2;
  return status;
}

}  // namespace framvex::cli
