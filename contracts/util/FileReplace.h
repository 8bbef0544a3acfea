#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "FramvexExport.h"

namespace framvex {

enum class TSyncMode {
  smAlways,          // settings: the new content must survive a power cut
  smWhenReplacing,   // image series and videos: only an existing file's old content needs protecting
};

// One rule for every file the program writes over: the new content is made in a hidden file in
// the target's folder and renamed over the target only when complete, so the file is at every
// moment either the old content or the whole new one. Only a regular file (or a name that does
// not exist yet) is ever replaced: a file the user made read-only, a folder, a device, a named
// pipe or a socket is refused before anything is written, except the null device, which is
// written into (the content is thrown away) and never replaced. The file keeps its permissions,
// and a symbolic link stays a link (its target is replaced); a link is followed only where the
// kernel's protection of shared folders (fs.protected_symlinks) would let the running user
// follow it, whatever that setting is: not a link another user made in a world-writable sticky
// folder such as /tmp. Failures raise "Cannot write "<name>": <reason>", Name being the name
// the caller gave, and leave the old file untouched and no temporary file behind.

// Where a write to a name lands, checked before any work is spent on the content.
struct TWriteTarget {
  std::string Path;      // the file written: a link's target, resolved to a whole path
  std::string WorkName;  // what hidden work files and locks are named after, in their folder
  bool Exists = false;   // Path exists (a regular file, or the null device)
  bool InPlace = false;  // the null device: written into, never replaced
};
// Raises as above for what must not be written.
FRAMVEX_API TWriteTarget WriteTarget(const std::string& fileName);

// A write to FileName would replace an existing file (through links): what a user is asked
// about. Nothing there, a folder or a device is no such file.
FRAMVEX_API bool ReplacesAFile(const std::string& fileName);

// "" when FileName, through its links, is a regular file or nothing yet; else why it is no
// file to read or copy as one ("it is a device, not a file").
FRAMVEX_API std::string NotAFileReason(const std::string& fileName);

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
// folder of WriteTarget(FileName).WorkName (a hidden file made there by the caller). Into the
// null device nothing moves: Source is removed. On failure Source is left for the caller to
// remove.
FRAMVEX_API void MoveFileIntoPlace(const std::string& source, const std::string& fileName,
                       TSyncMode sync = TSyncMode::smWhenReplacing);

}  // namespace framvex
