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
