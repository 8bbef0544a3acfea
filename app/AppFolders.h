#pragma once
// The product's names and the folders derived from them.
#include <string>

namespace tolbex {

inline constexpr const char* kCompanyName = "Vorlane";
inline constexpr const char* kCompanyFullName = "Vorlane Studio";
inline constexpr const char* kProductName = "Quorrin";

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; ends in "/".
std::string GetAppDataPath();
// GetAppDataPath + "Vorlane/Quorrin/": settings, logs and the temporary folder.
std::string AppDataDir();
// The program's data folder (languages, skin, encoder folder): ../data/ beside the program's
// folder when run from the build tree, else ../share/tolbex/ of the installation prefix.
std::string ProgramDataDir();

}  // namespace tolbex
