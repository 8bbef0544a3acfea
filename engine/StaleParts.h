#pragma once
// The hidden files a video is written to before it is moved into place: each is locked while a
// conversion writes it, so a file left by a killed run (unlocked) can be told from one that
// another conversion is still writing.
#include <memory>
#include <string>

#include "util/LockedFile.h"
#include "FramvexExport.h"

namespace framvex {

// ".<name>.<guid>.part<ext>" beside Output.
std::string PartFileName(const std::string& outputPath);
// True for a name PartFileName makes, or the picture writer's temporary name (no folder).
bool IsPartFileName(const std::string& name);

// Creates a new part file for Output and holds its lock until destroyed. When the file cannot
// be created (a read-only folder) Name() is still a fresh name and nothing is locked: whoever
// writes it next reports the reason. The file itself is left for its writer to move or remove.
class TPartFile {
public:
  explicit TPartFile(const std::string& outputPath);
  ~TPartFile();
  TPartFile(const TPartFile&) = delete;
  TPartFile& operator=(const TPartFile&) = delete;

  const std::string& Name() const { return FName; }
  bool Locked() const { return FFd >= 0; }
  // errno of the failed creation when not Locked().
  int Error() const { return FError; }

private:
  std::string FName;
  int FFd = -1;
  int FError = 0;
};

// Held while a conversion writes an output, against every other conversion in any process:
// a second one reaching the same output fails at once instead of silently replacing the first
// one's work. Target is where the video lands (WriteTarget().WorkName); messages use the user's Shown
// name. Raises "Cannot write "<shown>": another conversion is writing it".
std::unique_ptr<TLockFile> LockOutputFile(const std::string& target, const std::string& shown);
// The same for the pictures Folder + Prefix + number + Ext of a series, one lock for them all.
std::unique_ptr<TLockFile> LockPictureSeries(const std::string& folder, const std::string& prefix,
                                             const std::string& ext);

// Deletes the half-written videos (".part.avi"), picture temporaries and output locks in Folder
// that no running conversion holds locked, i.e. those a killed run left; returns how many.
FRAMVEX_API int RemoveAbandonedParts(const std::string& folder) noexcept;

}  // namespace framvex
