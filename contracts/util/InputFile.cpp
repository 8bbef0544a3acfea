#include "InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Errors.h"
#include "FileReplace.h"
#include "SystemErrorText.h"

namespace framvex {

std::string NotARegularFileText(const std::string& fileName) {
  const std::string reason = NotAFileReason(fileName);
  return reason.empty() ? std::string() : "Cannot read \"" + fileName + "\": " + reason;
}

TInputFile::TInputFile(const std::string& fileName) {
  const std::string early = NotARegularFileText(fileName);
  if (!early.empty()) RaiseError(early);
  FFd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (FFd < 0) RaiseError("Cannot read \"" + fileName + "\": " + SystemErrorText(errno));
  struct stat info {};
  std::string problem;
  if (::fstat(FFd, &info) != 0) {
    problem = "Cannot read \"" + fileName + "\": " + SystemErrorText(errno);
  } else if (!S_ISREG(info.st_mode)) {
    // Put there between the look and the open: said in the same words, through the descriptor.
    const std::string reason = NotAFileReason("/proc/self/fd/" + std::to_string(FFd));
    problem = "Cannot read \"" + fileName + "\": " + (reason.empty() ? std::string("it is not a file") : reason);
  }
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
