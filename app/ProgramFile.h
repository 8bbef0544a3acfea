#pragma once
// Facts about the running program file.
#include <string>

namespace tolbex {

std::string ProgramFileName();  // full path of the executable
std::string ProgramDir();       // its folder, ending in "/"
// The program's version: Short "1.0.0", long "1.0.0.0" (major.minor.release.build).
std::string GetProVersion(bool shortForm);

}  // namespace tolbex
