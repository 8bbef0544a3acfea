/*
 * Asks /proc for the running executable, so the answer depends neither on argv[0] nor on the
 * working directory.
 */
#include "ProgramFile.h"

#include <filesystem>
#include <system_error>

#include "framvex/util/FileUtils.h"

namespace tolbex {

std::string ProgramFileName() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

std::string ProgramDir() {
  const std::string dir = framvex::ExtractFilePath(ProgramFileName());
  // With no folder to go by, the current one stands in.
  return dir.empty() ? std::string("./") : dir;
}

std::string GetProVersion(bool shortForm) { return shortForm ? TOLBEX_VERSION_SHORT : TOLBEX_VERSION_LONG; }

}  // namespace tolbex
