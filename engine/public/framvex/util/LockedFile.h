#pragma once
// A new file that stays locked (flock) while its writer has it open: a sweep can then tell a
// file being written from one a killed process left behind.
#include <functional>
#include <string>

namespace framvex {

// Creates a file under a fresh name from NewName (O_EXCL, mode 0666) and locks it. Returns the
// locked descriptor and sets Name, or -1 with errno set (Name then holds the last name tried).
int CreateLockedFile(const std::function<std::string()>& newName, std::string& name);

// The path still names the file Fd has open (nobody removed or replaced it meanwhile).
bool StillNamed(int fd, const std::string& path);

}  // namespace framvex

namespace framvex {

// A lock that every process of every user agrees on, kept as a hidden empty file: held while
// the file is flock'ed and still named by its path. Whoever holds it removes the file before
// letting go, and a taker that finds its file unlinked meanwhile starts over, so two holders
// can never meet on a file someone removed. A file left by a killed holder is taken over, or
// removed by RemoveAbandonedLocks; takers and that sweep keep out of each other's way through
// a lock on the folder, held only while a lock is taken or a folder swept, so that a sweep
// never makes a taker believe the lock is held.
class TLockFile {
public:
  enum class TState { lsTaken, lsBusy, lsFailed };
  // Tries once, without waiting.
  explicit TLockFile(std::string path);
  ~TLockFile();
  TLockFile(const TLockFile&) = delete;
  TLockFile& operator=(const TLockFile&) = delete;

  TState State() const { return FState; }
  // errno of a failed attempt (a folder one may not write to, say).
  int Error() const { return FError; }
  const std::string& Path() const { return FPath; }

private:
  std::string FPath;
  int FFd = -1;
  TState FState = TState::lsFailed;
  int FError = 0;
};

// Removes the lock files in Folder that IsLockName accepts, are empty and nobody holds: those
// killed holders left. Returns how many.
int RemoveAbandonedLocks(const std::string& folder, const std::function<bool(const std::string&)>& isLockName) noexcept;

}  // namespace framvex
