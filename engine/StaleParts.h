#pragma once
// The hidden files a video is written to before it is moved into place: each is locked while a
// conversion writes it, so a file left by a killed run (unlocked) can be told from one that
// another conversion is still writing.
#include <string>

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

private:
  std::string FName;
  int FFd = -1;
};

// Deletes the half-written videos (".part.avi") and picture temporaries in Folder that no
// running conversion holds locked, i.e. those a killed run left; returns how many.
int RemoveAbandonedParts(const std::string& folder) noexcept;

}  // namespace framvex
