#include "RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tolbex {

namespace {

// A folder only this user may enter: not a link, owned by the user, and mode 0700 (Qt
// refuses any other).
bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  if ((info.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

std::string UsePrivateRuntimeFolder(const std::string& temp) {
  if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set) return {};
  const std::string base = (temp.empty() ? std::string("/tmp") : temp) + "/tolbex-runtime-" + std::to_string(::geteuid());
  std::string folder = base;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (!IsPrivateFolder(folder)) {
    // Someone else's, or a link: never used. A fresh folder keeps the warning away; a second
    // instance then does not find this one, which is better than trusting a stranger's folder.
    const std::string pattern = base + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return {};
    folder = name.data();
  }
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  return folder;
}

}  // namespace tolbex
