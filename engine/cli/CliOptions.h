#pragma once
// The command line of framvex-convert, turned into the run's task records.
#include <cstdint>
#include <string>
#include <vector>

#include "RunRecords.h"

namespace framvex::cli {

// One input of the run and what it becomes.
struct TCliTask {
  std::string Input;     // as given
  TConvertFlagV Flag;    // meaningful when Problem is empty
  std::string Problem;   // why the input cannot be converted (missing, a folder, no picture)
};

struct TCliOptions {
  std::vector<TCliTask> Tasks;
  TConvertMode Mode = cmVideo;
  bool Overwrite = false;  // replace existing outputs without asking
  bool Quiet = false;      // report nothing but the failures
  size_t Jobs = 0;         // tasks converted side by side; 0: as many as pay on the machine
  int64_t MemoryBytes = 0; // what the side-by-side tasks' estimated peaks may add up to; 0: a share of the machine's
  bool ShowHelp = false;
  bool ShowVersion = false;
};

// Raises EFramvexError for a command line that cannot run: a bad option or value, options that
// do nothing in the chosen form, a video the encoder cannot make, two inputs that would write
// the same file. An input that cannot be read is no such error: it fails alone, in its turn.
TCliOptions ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();

}  // namespace framvex::cli
