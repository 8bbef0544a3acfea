// The program's command line: the options before the files, the check that refuses a command
// line, the notices of unread words and the parser.
#include <cstdint>

#include "CmdLine.h"
#include "CmdLineCheck.h"
#include "FuzzInput.h"
#include "ShownName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words = fuzzing::InputAsWords(data, size);
  tolbex::IsHelpRequest(words);
  if (!tolbex::TakeCmdLineOptions(words).Unknown.empty()) return 0;
  const std::string refused = tolbex::CheckCmdLine(words);
  if (!refused.empty()) {
    if (!words.empty()) framvex::WithShownName(refused, words.front());
    return 0;
  }
  tolbex::CmdLineNotices(words);
  tolbex::ParseCmdLine(words);
  return 0;
}
