#pragma once
#include <string>

namespace tolbex {

// Replaces the file's content with Data so that the file is at every moment either the old
// content or the whole new one: the bytes go to a temporary file in the same folder, are
// flushed to disk and then renamed over the file. A file the user made read-only is refused,
// not replaced; the file keeps its permissions. Raises with a clear text on any failure and
// then leaves the old file untouched and no temporary file behind.
void ReplaceFileContents(const std::string& fileName, const std::string& data);

}  // namespace tolbex
