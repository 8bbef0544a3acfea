/*
 * Builds the paths of the per-user and program data folders from the environment, the password
 * database and the program's own location; the folders are not created here.
 */
#include "AppFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "framvex/util/FileUtils.h"
#include "ProgramFile.h"

namespace tolbex {

namespace {
std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  // Reached when HOME is unset, empty or relative; "/tmp" is left for a user without a home in the
  // password database.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/tmp";
}
}  // namespace

std::string GetAppDataPath() {
  // Relative values are invalid by the XDG rules and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return framvex::AddDirChar(xdg);
  return framvex::AddDirChar(HomeDir()) + ".local/share/";
}

std::string AppDataDir() { return GetAppDataPath() + kCompanyName + "/" + kProductName + "/"; }

std::string ProgramDataDir() {
  const std::string programDir = ProgramDir();
  const std::string buildTree = programDir + "../data/";
  if (framvex::DirectoryExists(buildTree)) return buildTree;
  return programDir + "../share/tolbex/";
}

}  // namespace tolbex
