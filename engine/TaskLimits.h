#pragma once
// Whether the encoder and the format take a task's video as it is set, asked before a run
// starts: every client refuses such a task with the same text, before it asks about or writes
// any file.
#include <string>

#include "framvex/FramvexExport.h"
#include "framvex/video/VideoTypes.h"

namespace framvex {

// "" when Video (a task record's video settings) can be encoded as set: its frame size as the
// frames are encoded (each side stretched up to a multiple of 4), its frame rate in the
// encoder and in the format's muxer, and its bit rate. Else the plain message for the user.
// The linked FFmpeg is asked once per setting; later questions are answered from memory.
std::string VideoTaskProblem(const TVideoOutputConfig& video);

}  // namespace framvex
