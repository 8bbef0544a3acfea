#pragma once
// Choosing the log file and the system facts of its header.
#include <cstdint>
#include <string>

namespace tolbex {

constexpr int64_t kMaxLogFileBytes = 10485760;  // 10 MiB

// Among Folder's files Log*.txt, the one with the highest number (Log.txt counts 0, Log7.txt
// 7); a file past 10 MiB is followed by the next number. Folder ends in "/".
std::string LogFileNameIn(const std::string& folder);

// "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64) 64 bit" style facts.
std::string OsDescription();
// The Windows-style language identifier of a locale name ("en_US.UTF-8" gives 0x409); 0x409
// for "C", "POSIX" and names not known here.
int LanguageIdOfLocale(const std::string& localeName);
// The user's locale from LC_ALL, LC_MESSAGES or LANG.
std::string UserLocaleName();

}  // namespace tolbex
