/*
 * Looks for a reason the music cannot be used, and the first one found is the answer.
 * MusicSourceProblem comes last, so it is asked only about a path that passed the checks for kind
 * and permission.
 */
#include "MusicFile.h"

#include <unistd.h>

#include "util/FileReplace.h"
#include "util/FileUtils.h"
#include "video/AudioVideoMerge.h"

namespace framvex {

std::string MusicFileProblem(const std::string& musicFile) {
  const std::string quoted = "\"" + musicFile + "\"";
  if (DirectoryExists(musicFile)) return "The music " + quoted + " is a folder, not a file";
  if (!FileExists(musicFile)) return "Music file not found: " + quoted;
  // A pipe would be waited on, deaf to Ctrl-C.
  if (const std::string reason = NotAFileReason(musicFile); !reason.empty())
    return "The music file " + quoted + " cannot be opened: " + reason;
  if (::access(musicFile.c_str(), R_OK) != 0) return "Cannot read the music file " + quoted + ": permission denied";
  return MusicSourceProblem(musicFile);
}

}  // namespace framvex
