#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framvex/FramvexExport.h"
#include "framvex/util/ImageSniff.h"

namespace framvex {

// Looks at the first bytes of the file, never at its name. ikUnknown for anything else or an
// unreadable file.
FRAMVEX_API int ImageType(const std::string& fileName);

std::string CreateNewGUID();
// A task's percent over its steps: step Step of Steps at Percent of that step.
int TotalProgress(int percent, int step, int steps);

FRAMVEX_API std::string AddDirChar(const std::string& path);
FRAMVEX_API std::string ExtractFilePath(const std::string& fileName);  // with trailing "/"; "" when none
FRAMVEX_API std::string ExtractFileName(const std::string& fileName);
FRAMVEX_API std::string ExtractFileExt(const std::string& fileName);  // with the dot; "" when none
FRAMVEX_API std::string PureFileName(const std::string& fileName);    // no folder, no extension
FRAMVEX_API bool FileExists(const std::string& fileName);             // a file, not a folder
FRAMVEX_API bool DirectoryExists(const std::string& path);
// Creates the folder and its missing parents; raises with a clear text when it cannot.
FRAMVEX_API void ForceDirectories(const std::string& path);
FRAMVEX_API int64_t GetFileSize(const std::string& fileName);  // -1 when missing
// The whole file (not a folder); raises "Cannot read "<name>": <system text>", or "... is too
// large to load" past MaxBytes.
FRAMVEX_API std::vector<uint8_t> ReadWholeFile(const std::string& fileName, int64_t maxBytes);
FRAMVEX_API void DeleteFileIfExists(const std::string& fileName) noexcept;

}  // namespace framvex
