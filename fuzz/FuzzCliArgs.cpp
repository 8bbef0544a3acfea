// framvex-convert's argument parser: any words parse or are refused with a message.
#include <cstdint>

#include "CliOptions.h"
#include "framvex/util/Errors.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    framvex::cli::ParseCommandLine(fuzzing::InputAsWords(data, size));
  } catch (const framvex::EFramvexError&) {
  }
  return 0;
}
