#include "LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
