#include "framvex/util/FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "framvex/util/Errors.h"
#include "framvex/util/FileUtils.h"
#include "framvex/util/LockedFile.h"
#include "SystemErrorText.h"

namespace framvex {

namespace {
[[noreturn]] void Fail(const std::string& fileName, int error) {
  RaiseError("Cannot write \"" + fileName + "\": " + SystemErrorText(error));
}

// A temporary file beside the target; removed unless it was renamed onto the target. Locked
// while written: a later run's sweep of abandoned files removes only those a killed process left.
class TTempFile {
public:
  explicit TTempFile(const std::string& folder)
      : FFd(CreateLockedFile([&] { return folder + ".tolbex-" + CreateNewGUID() + ".tmp"; }, FName)),
        FCreated(FFd >= 0), FLockFd(FCreated ? ::fcntl(FFd, F_DUPFD_CLOEXEC, 0) : -1) {}
  ~TTempFile() {
    if (FFd >= 0) ::close(FFd);
    if (FCreated && !FKept) ::unlink(FName.c_str());
    if (FLockFd >= 0) ::close(FLockFd);
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  bool Valid() const { return FFd >= 0; }
  int Fd() const { return FFd; }
  const char* Name() const { return FName.c_str(); }
  // Close reports late write errors (network file systems, quotas).
  int Close() {
    const int result = ::close(FFd);
    FFd = -1;
    return result;
  }
  void Keep() { FKept = true; }

private:
  std::string FName;
  int FFd = -1;
  bool FCreated = false;
  int FLockFd = -1;  // keeps the lock from Close until the file is renamed or removed
  bool FKept = false;
};

// Read from /proc rather than with umask(), which would change it for every thread meanwhile.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 022;
}

// What a replacement needs to know of its target, checked before anything is written.
struct TTarget {
  std::string Path;  // the file a write lands in
  bool Exists = false;
  mode_t Mode = 0;   // what the new file gets
};

// Where a write through a link that points nowhere yet lands: the path it names, followed link
// by link; FileName itself when it is no link.
std::string ThroughDanglingLinks(const std::string& fileName) {
  std::string path = fileName;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char next[PATH_MAX] = {};
    const ssize_t length = ::readlink(path.c_str(), next, sizeof next - 1);
    if (length <= 0) return path;
    const std::string named(next, static_cast<size_t>(length));
    path = named[0] == '/' ? named : ExtractFilePath(path) + named;
  }
  Fail(fileName, ELOOP);
}

// NewFileMode: whether the caller needs the mode a new file gets (read from the umask).
TTarget CheckTarget(const std::string& fileName, bool newFileMode = true) {
  if (fileName.empty() || fileName.back() == '/') RaiseError("Cannot write \"" + fileName + "\": no file name");
  TTarget target;
  target.Path = fileName;
  struct stat st {};
  target.Exists = ::stat(fileName.c_str(), &st) == 0;
  if (!target.Exists) target.Path = ThroughDanglingLinks(fileName);
  if (target.Exists) {
    if (S_ISDIR(st.st_mode)) Fail(fileName, EISDIR);
    // The mode bits count too: root may write anything, but a read-only file stays protected.
    if (::access(fileName.c_str(), W_OK) != 0) Fail(fileName, errno);
    if ((st.st_mode & 0222) == 0) Fail(fileName, EACCES);
    char resolved[PATH_MAX] = {};
    if (::realpath(fileName.c_str(), resolved)) target.Path = resolved;
  }
  if (target.Exists) {
    target.Mode = st.st_mode & 07777;
  } else if (newFileMode) {
    target.Mode = 0666 & ~CurrentUmask();
  }
  return target;
}

// The rename itself reaches the disk only with the folder's entry.
void SyncFolderOf(const std::string& path) {
  const std::string dir = ExtractFilePath(path);
  const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

std::string ReplaceTarget(const std::string& fileName) { return CheckTarget(fileName).Path; }

struct TFileReplacement::TImpl {
  TImpl(const std::string& fileName, TSyncMode sync)
      : Name(fileName), Target(CheckTarget(fileName, false)),
        // Same folder, so the final rename never crosses file systems; hidden, so a file
        // manager never shows the half-written file.
        Temp(ExtractFilePath(Target.Path)), Durable(sync == TSyncMode::smAlways || Target.Exists) {
    if (!Temp.Valid()) Fail(Name, errno);
  }
  std::string Name;
  TTarget Target;
  TTempFile Temp;
  bool Durable = true;
  bool Committed = false;
};

TFileReplacement::TFileReplacement(const std::string& fileName, TSyncMode sync)
    : FImpl(std::make_unique<TImpl>(fileName, sync)) {}

TFileReplacement::~TFileReplacement() = default;

void TFileReplacement::Write(const void* data, size_t size) {
  constexpr size_t kMaxBytesPerWrite = size_t{1} << 30;
  const auto* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  while (left > 0) {
    const ssize_t n = ::write(FImpl->Temp.Fd(), p, std::min(left, kMaxBytesPerWrite));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(FImpl->Name, n < 0 ? errno : ENOSPC);
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void TFileReplacement::Commit() {
  TImpl& r = *FImpl;
  if (r.Committed) return;
  // A new file already has the mode open() gave it under the umask (or the folder's default
  // ACL): only a replaced file's own mode is carried over.
  if (r.Target.Exists && ::fchmod(r.Temp.Fd(), r.Target.Mode) != 0) Fail(r.Name, errno);
  if (r.Durable && ::fsync(r.Temp.Fd()) != 0) Fail(r.Name, errno);
  if (r.Temp.Close() != 0) Fail(r.Name, errno);
  // Checked again: the user may have made the file read-only while its content was made.
  CheckTarget(r.Name, false);
  if (::rename(r.Temp.Name(), r.Target.Path.c_str()) != 0) Fail(r.Name, errno);
  r.Temp.Keep();
  r.Committed = true;
  if (r.Durable) SyncFolderOf(r.Target.Path);
}

void ReplaceFileContents(const std::string& fileName, const void* data, size_t size, TSyncMode sync) {
  TFileReplacement replacement(fileName, sync);
  replacement.Write(data, size);
  replacement.Commit();
}

void MoveFileIntoPlace(const std::string& source, const std::string& fileName, TSyncMode sync) {
  const TTarget target = CheckTarget(fileName);
  if (::chmod(source.c_str(), target.Mode) != 0) Fail(fileName, errno);
  const bool durable = sync == TSyncMode::smAlways || target.Exists;
  if (durable) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(fileName, errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) Fail(fileName, error);
  }
  if (::rename(source.c_str(), target.Path.c_str()) != 0) Fail(fileName, errno);
  if (durable) SyncFolderOf(target.Path);
}

}  // namespace framvex
