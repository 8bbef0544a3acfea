// framvex-convert: converts GIFs (and still pictures) to AVI or to image series from the shell.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "CliRun.h"

int main(int argc, char** argv) {
  using namespace framvex::cli;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Nothing to do is a mistake of the caller, not a request for help.
  if (args.empty()) {
    std::cerr << UsageText();
    return 1;
  }
  try {
    const TCliOptions options = ParseCommandLine(args);
    if (options.ShowHelp) {
      std::cout << UsageText();
      return 0;
    }
    TAskMode mode = TAskMode::amSkip;
    if (options.Overwrite) mode = TAskMode::amOverwrite;
    else if (isatty(STDIN_FILENO)) mode = TAskMode::amAsk;
    return RunConversion(options, mode, std::cin, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "framvex-convert: " << e.what() << "\n";
    return 1;
  }
}
