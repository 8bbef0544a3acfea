// WriteFileBytes: a file is either written whole or not touched.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <string>
#include <utility>

#include "ImageIO.h"
#include "util/SystemErrorText.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/LockedFile.h"

namespace framvex {

namespace {

// A temporary file beside the target; removed unless it was renamed onto the target.
class TTempFile {
public:
  // Locked while written: a later run's sweep removes only those a killed process left.
  explicit TTempFile(const std::function<std::string()>& newName)
      : FFd(CreateLockedFile(newName, FName)), FCreated(FFd >= 0),
        FLockFd(FCreated ? ::fcntl(FFd, F_DUPFD_CLOEXEC, 0) : -1) {}
  ~TTempFile() {
    if (FFd >= 0) ::close(FFd);
    if (FCreated && !FCommitted) ::unlink(FName.c_str());
    if (FLockFd >= 0) ::close(FLockFd);
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  bool Created() const { return FCreated; }
  int Fd() const { return FFd; }
  const std::string& Name() const { return FName; }
  // Close reports late write errors (network file systems, quotas); false with errno set.
  bool Close() {
    const int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0;
  }
  void Commit() { FCommitted = true; }

private:
  std::string FName;
  int FFd = -1;
  bool FCreated = false;
  bool FCommitted = false;
  int FLockFd = -1;  // keeps the lock from Close until the file is renamed or removed
};

[[noreturn]] void RaiseWriteError(const std::string& fileName, int error) {
  RaiseError("Cannot write \"" + fileName + "\": " + SystemErrorText(error));
}

}  // namespace

void WriteFileBytes(const std::string& fileName, const std::vector<uint8_t>& data) {
  if (fileName.empty() || fileName.back() == '/') RaiseError("Cannot write \"" + fileName + "\": no file name");
  // Same folder, so the final rename never crosses file systems.
  const std::string folder = ExtractFilePath(fileName);
  TTempFile temp([&] { return folder + ".tolbex-" + CreateNewGUID() + ".tmp"; });
  if (!temp.Created()) RaiseWriteError(fileName, errno);

  constexpr size_t kMaxBytesPerWrite = size_t{1} << 30;
  size_t written = 0;
  while (written < data.size()) {
    const size_t chunk = std::min(data.size() - written, kMaxBytesPerWrite);
    const ssize_t result = ::write(temp.Fd(), data.data() + written, chunk);
    if (result < 0) {
      if (errno == EINTR) continue;
      RaiseWriteError(fileName, errno);
    }
    written += static_cast<size_t>(result);
  }
  // Replacing a file: its old content must not give way to blocks that never reached the disk.
  if (FileExists(fileName) && ::fsync(temp.Fd()) != 0) RaiseWriteError(fileName, errno);
  if (!temp.Close()) RaiseWriteError(fileName, errno);
  if (::rename(temp.Name().c_str(), fileName.c_str()) != 0) RaiseWriteError(fileName, errno);
  temp.Commit();
}

}  // namespace framvex
