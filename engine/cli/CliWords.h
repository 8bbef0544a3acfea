#pragma once
// The options of framvex-convert's command line, bound with CLI11: each option with the check
// of its value, applied in the order given (a later use wins), and the help text made by
// CLI11's formatter with our words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RunRecords.h"
#include "TaskDefaults.h"

namespace framvex::cli {

// What the options gave, before the files are read.
struct TGivenOptions {
  TTaskDefaults Defaults;       // frame rate, size, quality (Custom with --bitrate)
  std::string Encoder;          // empty: the format's own
  long long Bitrate = 0;        // --bitrate as given, bit/s; the encoder's limits decide later
  TConvertFlagV Base;           // speed, replays or duration, music, background
  bool BackgroundGiven = false;
  std::vector<std::string> VideoOnly;  // options given that only a video uses, in order
  bool Quiet = false;
  bool Overwrite = false;
  size_t Jobs = 0;
  int64_t MemoryBytes = 0;  // --memory; 0: the default budget
  bool Help = false;     // the rest is then unread
  bool Version = false;
  // The words that are files and picture formats, in order; none of them is an option.
  std::vector<std::string> Files;
};

// Raises EFramvexError with the text for the user: an empty word, an option without its value
// or a flag given one, a bad value, an unknown option.
TGivenOptions ReadOptions(const std::vector<std::string>& args);
// The options part of --help: "options for videos:" and "options for both:" with each option.
std::string OptionsHelpText();

}  // namespace framvex::cli
