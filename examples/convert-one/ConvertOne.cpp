// The smallest whole client of the Framvex engine: converts one GIF (or BMP, JPEG or PNG
// picture) into an AVI video with the engine's default settings and prints its progress.
//   convert-one INPUT OUTPUT.avi
// Built against an installed engine alone (see README.md beside this file).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "framvex/Gif2VideoClass.h"

namespace {

// The worker posts its messages from its own thread; this target only prints them.
class TProgressPrinter : public framvex::IMessageTarget {
public:
  explicit TProgressPrinter(const framvex::TConfigFlagV& run) : FRun(run) {}

  void Post(const framvex::TMessage& message) override {
    const framvex::TRunMessage m(message, FRun);
    if (m.Kind() == framvex::TRunMessageKind::rmProgress) std::fprintf(stderr, "\r%3d %%", m.Percent());
    if (m.Kind() == framvex::TRunMessageKind::rmTaskDone) std::fprintf(stderr, "\r100 %%\n");
  }

private:
  const framvex::TConfigFlagV& FRun;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: convert-one INPUT OUTPUT.avi\n");
    return 2;
  }
  const std::string input = argv[1];
  framvex::TConfigFlagV run;
  TProgressPrinter printer(run);
  run.Handle = &printer;
  run.TempDir = std::filesystem::temp_directory_path().string() + "/";  // scratch files of a merge
  // An output that exists is replaced (the default question's answer would ask the user).
  run.OverwritePrompt = [](const std::string&) { return framvex::owOverwrite; };

  std::vector<framvex::TConvertFlagV> tasks;
  try {
    // The picture's kind, size and frames decide the task's defaults: size, rate, bit rate.
    tasks.push_back(framvex::DefaultTaskFlag(input, framvex::ReadInputFacts(input), framvex::TTaskDefaults{}));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "convert-one: %s\n", e.what());
    return 1;
  }
  tasks.back().OutputPath = argv[2];

  framvex::TConvertThreadV worker(std::move(tasks), run);
  worker.Start();
  // No main-thread dispatcher is installed: the worker's questions run on its own thread.
  const framvex::TRunOutcome outcome = worker.WaitForEnd();
  if (outcome.Result != framvex::TRunResult::rrSucceeded) {
    std::fprintf(stderr, "\nconvert-one: %s\n", outcome.ErrorText.c_str());
    return 1;
  }
  std::fprintf(stderr, "convert-one: wrote %s with framvex %s\n", argv[2], framvex::FramvexVersion());
  return 0;
}
