#include "StaleParts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/LockedFile.h"
#include "util/SystemErrorText.h"

namespace framvex {

namespace {

constexpr size_t kGuidLength = 36;
constexpr std::string_view kLockEnd = ".tolbex-lock";  // 8-4-4-4-12 hex digits, as CreateNewGUID writes it

bool IsGuid(const std::string& text) {
  if (text.size() != kGuidLength) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

struct TDirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The lock's name beside the output. Folders are resolved, so that two ways to one folder
// (a link, "..") meet on one lock; names too long for a lock file of their own are shortened
// with a hash of the whole name.
std::string LockPath(const std::string& folder, const std::string& name) {
  char resolved[PATH_MAX] = {};
  const std::string real = ::realpath(folder.empty() ? "." : folder.c_str(), resolved) ? AddDirChar(resolved) : folder;
  constexpr size_t kLongestKept = 180;
  std::string kept = name;
  if (kept.size() > kLongestKept) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same in every process and build
    for (const unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char hex[17] = {};
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    kept = name.substr(0, kLongestKept) + "-" + hex;
  }
  return real + "." + kept + std::string(kLockEnd);
}

std::unique_ptr<TLockFile> TakeLock(const std::string& path, const std::string& busyText, const std::string& shown) {
  auto lock = std::make_unique<TLockFile>(path);
  switch (lock->State()) {
    case TLockFile::TState::lsTaken: return lock;
    case TLockFile::TState::lsBusy: RaiseError(busyText);
    default: RaiseError("Cannot write \"" + shown + "\": " + SystemErrorText(lock->Error()));
  }
}

}  // namespace

std::unique_ptr<TLockFile> LockOutputFile(const std::string& target, const std::string& shown) {
  return TakeLock(LockPath(ExtractFilePath(target), ExtractFileName(target)),
                  "Cannot write \"" + shown + "\": another conversion is writing it", shown);
}

std::unique_ptr<TLockFile> LockPictureSeries(const std::string& folder, const std::string& prefix,
                                             const std::string& ext) {
  const std::string shown = folder + prefix + "*" + ext;
  // "#" stands for the numbers.
  return TakeLock(LockPath(folder, prefix + "#" + ext), "Cannot write the pictures \"" + shown +
                                                            "\": another conversion is writing them", shown);
}

namespace {

// The longest file name the folder takes (255 on the usual file systems).
size_t NameLimit(const std::string& folder) {
  errno = 0;
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : size_t{255};
}

// At most Bytes of Text, not ending inside a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string PartFileName(const std::string& outputPath) {
  // Any name the folder takes for the output must leave room for its part file: the title is
  // shortened (the GUID keeps part names apart), and so is the extension should it alone not fit.
  const std::string folder = ExtractFilePath(outputPath);
  const size_t limit = NameLimit(folder);
  const size_t fixed = 1 + 1 + kGuidLength + 5;  // ".", ".", the GUID, ".part"
  std::string ext = ExtractFileExt(outputPath);
  if (fixed + ext.size() > limit) ext = CutUtf8(ext, limit > fixed ? limit - fixed : 0);
  const std::string title = CutUtf8(PureFileName(outputPath), limit - std::min(limit, fixed + ext.size()));
  return folder + "." + title + "." + CreateNewGUID() + ".part" + ext;
}

bool IsPartFileName(const std::string& name) {
  // The picture writer's ".tolbex-<guid>.tmp".
  constexpr std::string_view kTempStart = ".tolbex-", kTempEnd = ".tmp";
  if (name.size() == kTempStart.size() + kGuidLength + kTempEnd.size() && name.starts_with(kTempStart) &&
      name.ends_with(kTempEnd))
    return IsGuid(name.substr(kTempStart.size(), kGuidLength));
  if (name.size() < 1 + 1 + kGuidLength + 5 || name[0] != '.') return false;
  // ".<name>.<guid>.part<ext>": find ".part" after a GUID, ext without further dots.
  const size_t part = name.rfind(".part");
  if (part == std::string::npos || part < 1 + 1 + kGuidLength) return false;
  const std::string ext = name.substr(part + 5);
  if (!ext.empty() && (ext[0] != '.' || ext.find('.', 1) != std::string::npos)) return false;
  if (name[part - kGuidLength - 1] != '.') return false;
  return IsGuid(name.substr(part - kGuidLength, kGuidLength));
}

TPartFile::TPartFile(const std::string& outputPath) {
  FFd = CreateLockedFile([&] { return PartFileName(outputPath); }, FName);
  if (FFd < 0) FError = errno;
}

TPartFile::~TPartFile() {
  if (FFd >= 0) ::close(FFd);
}

int RemoveAbandonedParts(const std::string& folder) noexcept {
  try {
    const std::string dirPath = folder.empty() ? "./" : AddDirChar(folder);
    const std::unique_ptr<DIR, TDirCloser> dir(::opendir(dirPath.c_str()));
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (!IsPartFileName(name)) continue;
      const std::string path = dirPath + name;
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0) continue;
      struct stat info {};
      // Held by a running conversion (this process or another): not ours to touch.
      if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
          StillNamed(fd, path) && ::unlink(path.c_str()) == 0)
        ++removed;
      ::close(fd);
    }
    // Locks of outputs whose writer was killed.
    removed += RemoveAbandonedLocks(dirPath, [](const std::string& name) {
      return name.size() > 1 + kLockEnd.size() && name[0] == '.' && name.ends_with(kLockEnd);
    });
    return removed;
  } catch (...) {
    return 0;  // a sweep that cannot run leaves the files; the conversion goes on
  }
}

}  // namespace framvex
