#include "framvex/util/LockedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace framvex {

bool StillNamed(int fd, const std::string& path) {
  struct stat opened {}, named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
         opened.st_dev == named.st_dev;
}

int CreateLockedFile(const std::function<std::string()>& newName, std::string& name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    name = newName();
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // A sweep may take the lock between our create and our lock, and then remove the file:
    // wait for it, and start again under a new name if the file is gone.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (StillNamed(fd, name)) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

}  // namespace framvex

namespace framvex {

namespace {

// The folder's own lock: shared while a lock file is taken, exclusive while lock files are
// swept. Not every file system locks folders (then nothing is swept, and taking goes on).
class TFolderLock {
public:
  TFolderLock(const std::string& folder, int operation)
      : FFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (FFd < 0) return;
    int result = 0;
    while ((result = ::flock(FFd, operation)) != 0 && errno == EINTR) {
    }
    FHeld = result == 0;
  }
  ~TFolderLock() {
    if (FFd >= 0) ::close(FFd);
  }
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;
  bool Held() const { return FHeld; }

private:
  int FFd = -1;
  bool FHeld = false;
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct TDirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

TLockFile::TLockFile(std::string path) : FPath(std::move(path)) {
  const TFolderLock folder(FolderOf(FPath), LOCK_SH);
  for (int attempt = 0; attempt < 64; ++attempt) {
    // Read-only is enough to lock; O_NONBLOCK so that a FIFO someone put there cannot hang us.
    const int fd = ::open(FPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) {
      FError = errno;
      return;
    }
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      FError = errno;
      ::close(fd);
      if (FError == EWOULDBLOCK) FState = TState::lsBusy;
      return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      FError = EEXIST;
      ::close(fd);
      return;
    }
    // The holder before us may have removed the file between our open and our lock.
    if (StillNamed(fd, FPath)) {
      FFd = fd;
      FState = TState::lsTaken;
      FError = 0;
      return;
    }
    ::close(fd);
  }
  FError = EAGAIN;
}

TLockFile::~TLockFile() {
  if (FFd < 0) return;
  // Removed while still held: nobody can take a lock on a file that is about to vanish.
  ::unlink(FPath.c_str());
  ::close(FFd);
}

}  // namespace framvex

namespace framvex {

int RemoveAbandonedLocks(const std::string& folder, const std::function<bool(const std::string&)>& isLockName) noexcept {
  try {
    const std::string dirPath = folder.empty() ? "./" : (folder.back() == '/' ? folder : folder + "/");
    const TFolderLock exclusive(dirPath, LOCK_EX);
    if (!exclusive.Held()) return 0;
    const std::unique_ptr<DIR, TDirCloser> dir(::opendir(dirPath.c_str()));
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (!isLockName(name)) continue;
      const std::string path = dirPath + name;
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0) continue;
      struct stat info {};
      // No taker is between its open and its lock now: a file nobody holds is abandoned.
      if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0 &&
          ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path) && ::unlink(path.c_str()) == 0)
        ++removed;
      ::close(fd);
    }
    return removed;
  } catch (...) {
    return 0;  // a sweep that cannot run leaves the files
  }
}

}  // namespace framvex
