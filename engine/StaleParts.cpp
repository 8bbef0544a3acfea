#include "StaleParts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <string_view>

#include "util/FileUtils.h"
#include "util/LockedFile.h"

namespace framvex {

namespace {

constexpr size_t kGuidLength = 36;  // 8-4-4-4-12 hex digits, as CreateNewGUID writes it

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

}  // namespace

std::string PartFileName(const std::string& outputPath) {
  return ExtractFilePath(outputPath) + "." + PureFileName(outputPath) + "." + CreateNewGUID() + ".part" +
         ExtractFileExt(outputPath);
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
  // Without a file (a read-only folder) the writer opening the name reports why.
  FFd = CreateLockedFile([&] { return PartFileName(outputPath); }, FName);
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
    return removed;
  } catch (...) {
    return 0;  // a sweep that cannot run leaves the files; the conversion goes on
  }
}

}  // namespace framvex
