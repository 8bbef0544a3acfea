#include "InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Errors.h"
#include "SystemErrorText.h"

namespace framvex {

namespace {

std::string KindText(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// "" when Mode is a regular file; a folder keeps the system's own text.
std::string RefusalText(const std::string& fileName, mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "Cannot read \"" + fileName + "\": " + SystemErrorText(EISDIR);
  return "\"" + fileName + "\" is " + KindText(mode) + ", not a file";
}

}  // namespace

std::string NotARegularFileText(const std::string& fileName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0) return {};
  return RefusalText(fileName, info.st_mode);
}

TInputFile::TInputFile(const std::string& fileName) {
  const std::string early = NotARegularFileText(fileName);
  if (!early.empty()) RaiseError(early);
  FFd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (FFd < 0) RaiseError("Cannot read \"" + fileName + "\": " + SystemErrorText(errno));
  struct stat info {};
  std::string problem;
  if (::fstat(FFd, &info) != 0) problem = "Cannot read \"" + fileName + "\": " + SystemErrorText(errno);
  else problem = RefusalText(fileName, info.st_mode);
  // Reads of a regular file never wait for a writer; blocking reads keep the readers simple.
  if (problem.empty()) {
    const int flags = ::fcntl(FFd, F_GETFL);
    if (flags < 0 || ::fcntl(FFd, F_SETFL, flags & ~O_NONBLOCK) != 0)
      problem = "Cannot read \"" + fileName + "\": " + SystemErrorText(errno);
  }
  if (!problem.empty()) {
    ::close(FFd);
    FFd = -1;
    RaiseError(problem);
  }
  FSize = static_cast<int64_t>(info.st_size);
}

TInputFile::~TInputFile() {
  if (FFd >= 0) ::close(FFd);
}

int TInputFile::Release() {
  const int fd = FFd;
  FFd = -1;
  return fd;
}

}  // namespace framvex
