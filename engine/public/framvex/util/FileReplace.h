#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "framvex/FramvexExport.h"

namespace framvex {

enum class TSyncMode {
  smAlways,          // settings: the new content must survive a power cut
  smWhenReplacing,   // image series and videos: only an existing file's old content needs protecting
};

// One rule for every file the program writes over: the new content is made in a hidden file in
// the target's folder and renamed over the target only when complete, so the file is at every
// moment either the old content or the whole new one. A file the user made read-only (or a
// folder) is refused, not replaced; the file keeps its permissions, and a symbolic link stays
// a link (its target is replaced). Failures raise "Cannot write "<name>": <reason>", Name being
// the name the caller gave, and leave the old file untouched and no temporary file behind.

// Where a write to FileName lands: a link's target, else FileName itself. Raises as above for a
// folder or a read-only file, so that a caller can refuse before spending work on the content.
FRAMVEX_API std::string ReplaceTarget(const std::string& fileName);

// Replaces the file's content with Data.
FRAMVEX_API void ReplaceFileContents(const std::string& fileName, const void* data, size_t size,
                         TSyncMode sync = TSyncMode::smAlways);

inline void ReplaceFileContents(const std::string& fileName, const std::string& data,
                                TSyncMode sync = TSyncMode::smAlways) {
  ReplaceFileContents(fileName, data.data(), data.size(), sync);
}
inline void ReplaceFileContents(const std::string& fileName, const std::vector<uint8_t>& data,
                                TSyncMode sync = TSyncMode::smAlways) {
  ReplaceFileContents(fileName, data.data(), data.size(), sync);
}

// The two halves of ReplaceFileContents, for a writer that decides later whether the new
// content goes into place: Write makes it in the hidden file, Commit renames it over the
// target. Dropped (the hidden file removed) when destroyed uncommitted.
class TFileReplacement {
public:
  TFileReplacement(const std::string& fileName, TSyncMode sync);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  void Write(const void* data, size_t size);
  void Commit();

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Moves the finished file Source over FileName by the same rules: Source must lie in the
// folder of ReplaceTarget(FileName) (a hidden file made there by the caller). On failure
// Source is left for the caller to remove.
FRAMVEX_API void MoveFileIntoPlace(const std::string& source, const std::string& fileName,
                       TSyncMode sync = TSyncMode::smWhenReplacing);

}  // namespace framvex
