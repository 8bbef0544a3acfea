// The settings reader: a settings file of any content loads or is left aside, and what then
// saves loads back.
#include <cstdint>

#include "FuzzInput.h"
#include "GSConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = fuzzing::InputAsFile(data, size, ".gsset");
  tolbex::TGSConfig config;
  config.SetSettingsFile(file);
  config.Load();
  const std::string saved = config.SaveToBytes();
  const std::string& again = fuzzing::InputAsFile(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), ".gsset2");
  tolbex::TGSConfig reread;
  reread.SetSettingsFile(again);
  reread.Load();
  if (reread.SaveToBytes() != saved) __builtin_trap();  // what is saved must load back equal
  return 0;
}
