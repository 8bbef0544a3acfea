/*
 * Picks the name of the log file to use in a folder and gathers system facts: distribution and
 * kernel, language identifier and locale. The functions do not call one another and share no
 * state. Where nothing is found they fall back to fixed values: "Log.txt", "Linux", 0x409 and "C".
 */
#include "LogFiles.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/utsname.h>
#include <vector>

#include "framvex/util/FileUtils.h"
#include "StrUtils.h"

namespace tolbex {

std::string LogFileNameIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      // Seven characters are "Log" plus ".txt"; a shorter name could let the two overlap and would
      // make the length taken for the number below wrap around.
      if (name.size() >= 7 && name.compare(0, 3, "Log") == 0 && name.compare(name.size() - 4, 4, ".txt") == 0 &&
          framvex::FileExists(folder + name))
        names.push_back(name);
    }
    ::closedir(dir);
  }
  if (names.empty()) return folder + "Log.txt";
  // Sorted so that "the first listed" among equal numbers does not depend on the file system.
  std::sort(names.begin(), names.end());
  std::string newest;
  int highest = 0;
  for (const auto& name : names) {
    // "Log12.txt" has 9 characters, so 2 are taken from position 3: "12". Text that is no number
    // counts as 0.
    const int number = StrToIntDef(name.substr(3, name.size() - 7), 0);
    // The empty test accepts the first name whatever its number; after that only a higher number
    // wins, so the first of equals stays.
    if (newest.empty() || number > highest) {
      newest = name;
      highest = number;
    }
  }
  // A file of exactly the limit is still used; one byte more moves on to the next number.
  if (framvex::GetFileSize(folder + newest) <= kMaxLogFileBytes) return folder + newest;
  // Widened before adding, since the highest number may be the largest int. No listed file has the
  // new number, as it is above the highest.
  return folder + "Log" + std::to_string(static_cast<int64_t>(highest) + 1) + ".txt";
}

std::string OsDescription() {
  std::string distribution = "Linux";
  std::ifstream release("/etc/os-release");
  std::string line;
  while (std::getline(release, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = line.substr(12);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
    if (!value.empty()) distribution = value;
    // Only the first PRETTY_NAME line counts; if its value is empty, "Linux" stays.
    break;
  }
  utsname system{};
  std::string kernel = "unknown";
  std::string machine;
  if (::uname(&system) == 0) {
    kernel = system.release;
    machine = system.machine;
  }
  std::string text = distribution + " (" + kernel + ")";
  // The machine name is empty when uname failed, and then no word size is claimed.
  if (machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" || machine == "s390x" ||
      machine == "riscv64" || machine == "loongarch64")
    text += " 64 bit";
  return text;
}

int LanguageIdOfLocale(const std::string& localeName) {
  // language_COUNTRY first, then the language's main country.
  struct TEntry {
    const char* Name;
    int Id;
  };
  // Names with a country match in the first pass below, bare languages serve the second; a country
  // needs an entry only where its identifier differs from the language's own.
  static constexpr TEntry kIds[] = {
      {"en_US", 0x409}, {"en_GB", 0x809}, {"en_AU", 0xC09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
      {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_IN", 0x4009}, {"de_DE", 0x407}, {"de_CH", 0x807},
      {"de_AT", 0xC07}, {"fr_FR", 0x40C}, {"fr_BE", 0x80C}, {"fr_CA", 0xC0C}, {"fr_CH", 0x100C},
      {"es_ES", 0xC0A}, {"es_MX", 0x80A}, {"es_AR", 0x2C0A}, {"it_IT", 0x410}, {"it_CH", 0x810},
      {"pt_BR", 0x416}, {"pt_PT", 0x816}, {"nl_NL", 0x413}, {"nl_BE", 0x813}, {"sv_SE", 0x41D},
      {"sv_FI", 0x81D}, {"zh_CN", 0x804}, {"zh_TW", 0x404}, {"zh_HK", 0xC04}, {"zh_SG", 0x1004},
      {"en", 0x409},    {"de", 0x407},    {"fr", 0x40C},    {"es", 0xC0A},    {"it", 0x410},
      {"pt", 0x416},    {"nl", 0x413},    {"sv", 0x41D},    {"zh", 0x804},    {"ja", 0x411},
      {"ko", 0x412},    {"ru", 0x419},    {"pl", 0x415},    {"cs", 0x405},    {"sk", 0x41B},
      {"hu", 0x40E},    {"ro", 0x418},    {"bg", 0x402},    {"el", 0x408},    {"tr", 0x41F},
      {"uk", 0x422},    {"da", 0x406},    {"nb", 0x414},    {"no", 0x414},    {"nn", 0x814},
      {"fi", 0x40B},    {"et", 0x425},    {"lv", 0x426},    {"lt", 0x427},    {"sl", 0x424},
      {"hr", 0x41A},    {"sr", 0x81A},    {"he", 0x40D},    {"ar", 0x401},    {"fa", 0x429},
      {"hi", 0x439},    {"th", 0x41E},    {"vi", 0x42A},    {"id", 0x421},    {"ms", 0x43E},
      {"ca", 0x403},    {"eu", 0x42D},    {"gl", 0x456},    {"is", 0x40F},    {"ga", 0x83C},
  };
  // "de_DE.UTF-8@euro" -> "de_DE"
  std::string name = localeName.substr(0, localeName.find_first_of(".@"));
  // "de_LU" has no entry, so its language "de" gives 0x407 in the second pass. Without an
  // underscore the language is the whole name.
  const std::string language = name.substr(0, name.find('_'));
  for (const auto& entry : kIds) {
    if (name == entry.Name) return entry.Id;
  }
  for (const auto& entry : kIds) {
    if (language == entry.Name) return entry.Id;
  }
  return 0x409;
}

std::string UserLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first variable that is set and not empty wins, so LC_ALL overrides the others. The value
    // keeps its encoding suffix, which LanguageIdOfLocale cuts off.
    if (const char* value = std::getenv(variable); value && value[0]) return value;
  }
  return "C";
}

}  // namespace tolbex
