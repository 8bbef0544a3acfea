#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace framvex {

enum class TSyncMode {
  smAlways,          // settings: the new content must survive a power cut
  smWhenReplacing,   // image series: only an existing file's old content needs protecting
};

// Replaces the file's content with Data so that the file is at every moment either the old
// content or the whole new one: the bytes go to a hidden temporary file in the same folder, are
// flushed to disk and then renamed over the file. A file the user made read-only is refused,
// not replaced; the file keeps its permissions, and a symbolic link stays a link (its target
// is replaced). Raises "Cannot write "<name>": <reason>" on any failure and then leaves the old
// file untouched and no temporary file behind.
void ReplaceFileContents(const std::string& fileName, const void* data, size_t size,
                         TSyncMode sync = TSyncMode::smAlways);

inline void ReplaceFileContents(const std::string& fileName, const std::string& data,
                                TSyncMode sync = TSyncMode::smAlways) {
  ReplaceFileContents(fileName, data.data(), data.size(), sync);
}
inline void ReplaceFileContents(const std::string& fileName, const std::vector<uint8_t>& data,
                                TSyncMode sync = TSyncMode::smAlways) {
  ReplaceFileContents(fileName, data.data(), data.size(), sync);
}

}  // namespace framvex
