#pragma once
// The command line of framvex-convert, turned into the run's task records.
#include <string>
#include <vector>

#include "RunRecords.h"

namespace framvex::cli {

struct TCliOptions {
  std::vector<TConvertFlagV> Tasks;
  TConvertMode Mode = cmVideo;
  bool Overwrite = false;  // replace existing outputs without asking
  bool ShowHelp = false;
};

// Raises EFramvexError with a usage hint for a bad command line. Reads each input's size to
// pick the default bit rate.
TCliOptions ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace framvex::cli
