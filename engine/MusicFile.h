#pragma once
// The rule for a video's background music, asked once before a run starts: a file that cannot
// give its sound would fail every input in its turn.
#include <string>

#include "FramvexExport.h"

namespace framvex {

// Why MusicFile cannot be a video's music (missing, a folder, unreadable, no audio FFmpeg
// decodes), as a sentence for the user; empty when it can.
FRAMVEX_API std::string MusicFileProblem(const std::string& musicFile);

}  // namespace framvex
