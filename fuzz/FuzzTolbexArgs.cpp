// The program's command line: the check that refuses a command line and the parser.
#include <cstdint>

#include "CmdLine.h"
#include "CmdLineCheck.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> words = fuzzing::InputAsWords(data, size);
  tolbex::IsHelpRequest(words);
  if (tolbex::CheckCmdLine(words).empty()) tolbex::ParseCmdLine(words);
  return 0;
}
