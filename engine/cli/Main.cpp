// framvex-convert: converts GIFs (and still pictures) to AVI or to image series from the shell.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "CliRun.h"
#include "framvex/CancelSignals.h"
#include "framvex/ExitStatus.h"

int main(int argc, char** argv) {
  using namespace framvex;
  using namespace framvex::cli;
  // First, before any thread exists, so that every thread leaves the signals to the watcher.
  std::unique_ptr<TCancelSignals> interrupt;
  try {
    interrupt = std::make_unique<TCancelSignals>();
  } catch (const std::exception& e) {
    std::cerr << "framvex-convert: " << e.what() << "\n";
    return kExitFailed;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Nothing to do is a mistake of the caller, not a request for help.
  if (args.empty()) {
    std::cerr << UsageText();
    return kExitRefused;
  }
  TCliOptions options;
  try {
    options = ParseCommandLine(args);
  } catch (const std::exception& e) {
    std::cerr << "framvex-convert: " << e.what() << "\n"
              << "Try 'framvex-convert --help' for the options.\n";
    return kExitRefused;
  }
  if (options.ShowHelp) {
    std::cout << UsageText();
    return kExitDone;
  }
  if (options.ShowVersion) {
    std::cout << VersionText();
    return kExitDone;
  }
  TAskMode mode = TAskMode::amSkip;
  if (options.Overwrite) mode = TAskMode::amOverwrite;
  else if (isatty(STDIN_FILENO)) mode = TAskMode::amAsk;
  try {
    return RunConversion(options, mode, STDIN_FILENO, std::cerr, interrupt.get());
  } catch (const std::exception& e) {
    std::cerr << "framvex-convert: " << e.what() << "\n";
    return kExitFailed;
  }
}
