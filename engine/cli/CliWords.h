#pragma once
// The words of framvex-convert's command line, split by CLI11 into the options given, with
// their values, and the other words.
#include <string>
#include <vector>

namespace framvex::cli {

// An option the client knows: "--fps" with a value, "--quiet" (short "-q") without.
struct TOptionName {
  std::string Long;
  std::string Short;  // "" when it has none
  bool TakesValue = false;
};

struct TGivenOption {
  std::string Name;   // the long name ("--fps", "--quiet") whichever spelling was used
  std::string Value;  // empty for a flag
};

struct TCommandWords {
  std::vector<TGivenOption> Options;  // in the order given; an option given twice comes twice
  // The words that are no known option nor an option's value, in the order given: the files,
  // words that look like unknown options, and the first "--" that ends the options.
  std::vector<std::string> Others;
};

// Raises EFramvexError for an empty word, an option without its value or a flag given one.
TCommandWords SplitCommandLine(const std::vector<std::string>& args, const std::vector<TOptionName>& known);

}  // namespace framvex::cli
