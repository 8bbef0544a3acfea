/*
 * Helpers for files and paths: telling an image by its first bytes, taking names apart, making
 * folders, loading a whole file. Splitting a name is plain string work with '/' as the separator
 * and does not touch the disk. Both functions that read content open it through TInputFile, which
 * accepts regular files only, and loop because one read may return fewer bytes than asked for.
 */
#include "FileUtils.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Errors.h"
#include "InputFile.h"
#include "Rounding.h"
#include "SystemErrorText.h"

namespace framvex {

// Goes by content, not by extension. A file that cannot be opened gives ikUnknown like an
// unrecognised one, so callers need no handler.
int ImageType(const std::string& fileName) {
  try {
    const TInputFile file(fileName);
    std::array<unsigned char, kImageSignatureBytes> head{};
    size_t got = 0;
    while (got < head.size()) {
      const ssize_t result = ::read(file.Fd(), head.data() + got, head.size() - got);
      if (result < 0 && errno == EINTR) continue;
      if (result <= 0) break;
      got += static_cast<size_t>(result);
    }
    // Passes the count actually read: a file shorter than the signature is judged on the bytes it
    // has.
    return ImageKindOfBytes(head.data(), got);
  } catch (const std::exception&) {
    return ikUnknown;
  }
}

std::string CreateNewGUID() {
  // One generator per thread, so concurrent callers need no lock.
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::uniform_int_distribution<uint64_t> dist;
  const uint64_t a = dist(rng), b = dist(rng);
  char text[40] = {};
  // 8-4-4-4-12 hex digits from two 64-bit numbers: 36 characters and the terminator fit in the 40
  // bytes.
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
  return text;
}

// Overall percentage when step (counted from 0) of steps is percent done: step 1 of 4 at 50 gives
// 150 / 4 = 37.5, rounded to the even 38.
int TotalProgress(int percent, int step, int steps) {
  if (steps <= 1) return percent;
  return static_cast<int>(RoundHalfEven((step * 100.0 + percent) / steps));
}

std::string AddDirChar(const std::string& path) {
  if (path.empty() || path.back() == '/') return path;
  return path + "/";
}

// Keeps the trailing slash, so path plus ExtractFileName gives the input back; a bare name gives
// "".
std::string ExtractFilePath(const std::string& fileName) {
  const auto slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& fileName) {
  const auto slash = fileName.rfind('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// The dot is included and the last one counts: "a.tar.gz" gives ".gz". Searching the bare name
// keeps a dot in a folder name out of it.
std::string ExtractFileExt(const std::string& fileName) {
  const std::string name = ExtractFileName(fileName);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string PureFileName(const std::string& fileName) {
  const std::string name = ExtractFileName(fileName);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Anything but a folder counts, devices and pipes included; a link is judged by its target.
bool FileExists(const std::string& fileName) {
  struct stat st {};
  return ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void ForceDirectories(const std::string& path) {
  std::string dir = path;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty() || DirectoryExists(dir)) return;
  const std::string parent = ExtractFilePath(dir);
  // Parents first: "a/b/c" recurses with "a/b/", whose trailing slash is stripped on entry.
  if (!parent.empty() && parent != dir) ForceDirectories(parent);
  // EEXIST may mean that another process made the folder meanwhile; the check below tells that
  // from a file of the same name.
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    RaiseError("Cannot create folder \"" + dir + "\": " + SystemErrorText(errno));
  }
  if (!DirectoryExists(dir)) RaiseError("Cannot create folder \"" + dir + "\": a file has that name");
}

int64_t GetFileSize(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

namespace {
[[noreturn]] void RaiseReadError(const std::string& fileName, int error) {
  RaiseError("Cannot read \"" + fileName + "\": " + SystemErrorText(error));
}
}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, int64_t maxBytes) {
  const TInputFile file(fileName);
  const int64_t fileBytes = file.Size();
  // Checked before allocating, so an oversized file costs no memory; exactly maxBytes is still
  // accepted.
  if (fileBytes > maxBytes)
    RaiseError("\"" + fileName + "\" is too large to load: " + std::to_string(fileBytes) + " bytes");
  std::vector<uint8_t> data(static_cast<size_t>(fileBytes), 0);
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t result = ::read(file.Fd(), data.data() + done, data.size() - done);
    if (result < 0) {
      if (errno == EINTR) continue;
      RaiseReadError(fileName, errno);
    }
    if (result == 0) break;  // shrank while we read
    done += static_cast<size_t>(result);
  }
  // Drops the zero bytes left over when the file shrank; bytes added after the open are not read.
  data.resize(done);
  return data;
}

// Failures are ignored, which lets cleanup code and destructors call it.
void DeleteFileIfExists(const std::string& fileName) noexcept {
  if (!fileName.empty()) ::unlink(fileName.c_str());
}

}  // namespace framvex
