#include "FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <vector>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <utility>

#include "Errors.h"
#include "FileUtils.h"
#include "LockedFile.h"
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

[[noreturn]] void FailBecause(const std::string& fileName, const std::string& reason) {
  RaiseError("Cannot write \"" + fileName + "\": " + reason);
}

// The null device as Linux numbers it: writing into it is what a link to /dev/null means.
bool IsNullDevice(const struct stat& st) {
  return S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 3;
}

// Why something that is there is no file to replace (or to read as one); "" for a regular file.
std::string KindProblem(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return SystemErrorText(EISDIR);
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a file";
  if (S_ISFIFO(st.st_mode)) return "it is a named pipe, not a file";
  if (S_ISSOCK(st.st_mode)) return "it is a socket, not a file";
  return "it is not a file";
}

// The rule of fs.protected_symlinks: a link in a world-writable sticky folder is followed only
// by its owner, or when the folder's owner made it. Renaming over a target we resolved
// ourselves would otherwise let another user's link in /tmp aim our write at any of our files.
bool MayFollow(const struct stat& link, const struct stat& folder) {
  if (link.st_uid == ::geteuid()) return true;
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return link.st_uid == folder.st_uid;
}

// Name's parts without the empty and "." ones, the last one first.
void PushParts(const std::string& name, std::vector<std::string>& pending) {
  std::vector<std::string> parts;
  size_t begin = 0;
  while (begin <= name.size()) {
    const size_t end = std::min(name.find('/', begin), name.size());
    const std::string part = name.substr(begin, end - begin);
    if (!part.empty() && part != ".") parts.push_back(part);
    begin = end + 1;
  }
  pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

// Name as a whole path without links, "." or "..", resolved part by part as the kernel does,
// every link checked by MayFollow on the way. Exists and Info tell of the last part; a missing
// last part is a new file, a missing folder a failure.
std::string ResolvePath(const std::string& shown, const std::string& name, bool& exists, struct stat& info) {
  std::string resolved;  // "" stands for the root
  if (name[0] != '/') {
    char cwd[PATH_MAX] = {};
    if (!::getcwd(cwd, sizeof cwd)) Fail(shown, errno);
    if (std::string(cwd) != "/") resolved = cwd;
  }
  std::vector<std::string> pending;
  PushParts(name, pending);
  exists = true;
  info = {};
  ::lstat("/", &info);
  int links = 0;
  while (!pending.empty()) {
    const std::string part = pending.back();
    pending.pop_back();
    if (part == "..") {
      resolved.resize(resolved.rfind('/') == std::string::npos ? 0 : resolved.rfind('/'));
      ::lstat(resolved.empty() ? "/" : resolved.c_str(), &info);
      continue;
    }
    const std::string candidate = resolved + "/" + part;
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0) {
      if (errno == ENOENT && pending.empty()) {
        exists = false;
        return candidate;
      }
      Fail(shown, errno);
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > 40) Fail(shown, ELOOP);
      struct stat folder {};
      const std::string folderName = resolved.empty() ? "/" : resolved;
      if (::lstat(folderName.c_str(), &folder) != 0) Fail(shown, errno);
      if (!MayFollow(st, folder))
        FailBecause(shown, "it is a link another user made in the shared folder \"" + folderName + "\"");
      char next[PATH_MAX] = {};
      const ssize_t length = ::readlink(candidate.c_str(), next, sizeof next - 1);
      if (length <= 0) Fail(shown, length < 0 ? errno : ENOENT);
      if (next[0] == '/') resolved.clear();
      PushParts(std::string(next, static_cast<size_t>(length)), pending);
      continue;
    }
    if (!pending.empty() && !S_ISDIR(st.st_mode)) Fail(shown, ENOTDIR);
    resolved = candidate;
    info = st;
  }
  return resolved.empty() ? "/" : resolved;
}

// What a replacement needs to know of its target, checked before anything is written.
struct TTarget : TWriteTarget {
  mode_t Mode = 0;  // what the new file gets
};

// NewFileMode: whether the caller needs the mode a new file gets (read from the umask).
TTarget CheckTarget(const std::string& fileName, bool newFileMode = true) {
  if (fileName.empty() || fileName.back() == '/') RaiseError("Cannot write \"" + fileName + "\": no file name");
  TTarget target;
  struct stat st {};
  target.Path = ResolvePath(fileName, fileName, target.Exists, st);
  target.WorkName = target.Path;
  if (target.Exists) {
    target.InPlace = IsNullDevice(st);
    if (!target.InPlace) {
      if (const std::string problem = KindProblem(st); !problem.empty()) FailBecause(fileName, problem);
    }
    // The mode bits count too: root may write anything, but a read-only file stays protected.
    if (::access(target.Path.c_str(), W_OK) != 0) Fail(fileName, errno);
    if ((st.st_mode & 0222) == 0) Fail(fileName, EACCES);
    target.Mode = st.st_mode & 07777;
  } else if (newFileMode) {
    target.Mode = 0666 & ~CurrentUmask();
  }
  if (target.InPlace) {
    // Work files go beside the name the user gave, never into the device's folder.
    const std::string folder = ExtractFilePath(fileName);
    bool folderExists = false;
    struct stat folderInfo {};
    target.WorkName = AddDirChar(ResolvePath(fileName, folder.empty() ? "." : folder, folderExists, folderInfo)) +
                      ExtractFileName(fileName);
  }
  return target;
}

// Opens the null device a target names, checking it still is one.
int OpenInPlace(const std::string& fileName, const TTarget& target) {
  const int fd = ::open(target.Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) Fail(fileName, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !IsNullDevice(st)) {
    ::close(fd);
    FailBecause(fileName, "it is a device, not a file");
  }
  return fd;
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

TWriteTarget WriteTarget(const std::string& fileName) { return CheckTarget(fileName); }

bool ReplacesAFile(const std::string& fileName) {
  struct stat st {};
  return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string NotAFileReason(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return {};
  return KindProblem(st);
}

struct TFileReplacement::TImpl {
  TImpl(const std::string& fileName, TSyncMode sync)
      : Name(fileName), Target(CheckTarget(fileName, false)), Durable(sync == TSyncMode::smAlways || Target.Exists) {
    if (Target.InPlace) {
      DeviceFd = OpenInPlace(Name, Target);
      return;
    }
    // Same folder, so the final rename never crosses file systems; hidden, so a file manager
    // never shows the half-written file.
    Temp = std::make_unique<TTempFile>(ExtractFilePath(Target.Path));
    if (!Temp->Valid()) Fail(Name, errno);
  }
  ~TImpl() {
    if (DeviceFd >= 0) ::close(DeviceFd);
  }
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;
  int Fd() const { return Target.InPlace ? DeviceFd : Temp->Fd(); }

  std::string Name;
  TTarget Target;
  bool Durable = true;
  std::unique_ptr<TTempFile> Temp;
  int DeviceFd = -1;  // the null device written into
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
    const ssize_t n = ::write(FImpl->Fd(), p, std::min(left, kMaxBytesPerWrite));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(FImpl->Name, n < 0 ? errno : ENOSPC);
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void TFileReplacement::Commit() {
  TImpl& r = *FImpl;
  if (r.Committed) return;
  if (r.Target.InPlace) {
    const int fd = std::exchange(r.DeviceFd, -1);
    if (::close(fd) != 0) Fail(r.Name, errno);
    r.Committed = true;
    return;
  }
  // A new file already has the mode open() gave it under the umask (or the folder's default
  // ACL): only a replaced file's own mode is carried over.
  if (r.Target.Exists && ::fchmod(r.Temp->Fd(), r.Target.Mode) != 0) Fail(r.Name, errno);
  if (r.Durable && ::fsync(r.Temp->Fd()) != 0) Fail(r.Name, errno);
  if (r.Temp->Close() != 0) Fail(r.Name, errno);
  // Checked again: the user may have made the file read-only, or put something else under
  // its name, while its content was made.
  const TTarget now = CheckTarget(r.Name, false);
  if (now.InPlace || now.Path != r.Target.Path) FailBecause(r.Name, "it was replaced by another file meanwhile");
  if (::rename(r.Temp->Name(), r.Target.Path.c_str()) != 0) Fail(r.Name, errno);
  r.Temp->Keep();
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
  if (target.InPlace) {
    // What goes into the null device is gone either way: the finished file is not copied.
    ::close(OpenInPlace(fileName, target));
    if (::unlink(source.c_str()) != 0) Fail(fileName, errno);
    return;
  }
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
