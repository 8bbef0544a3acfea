// The language file reader: any file loads or is refused once, and lookups never fail.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "Language.h"
#include "MsgBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool hooked = [] {
    tolbex::SetMsgBoxHook([](const tolbex::TMsgBoxRequest&) { return 1; });
    return true;
  }();
  (void)hooked;
  const std::string& file = fuzzing::InputAsFile(data, size, ".xml");
  const size_t slash = file.rfind('/');
  const std::string folder = file.substr(0, slash + 1);
  std::string name = file.substr(slash + 1);
  name.resize(name.size() - 4);
  tolbex::TLanguage language(folder);
  language.LoadLanguage(name);
  for (const char* key : {"OK", "Cancel", "lblCaption", "", "a.b"}) language.Translate(key);
  return 0;
}
