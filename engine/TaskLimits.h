#pragma once
// Whether the encoder and the format take a task's video as it is set, asked before a run
// starts: every client refuses such a task with the same text, before it asks about or writes
// any file.
#include <cstdint>
#include <string>

#include "video/VideoTypes.h"
#include "FramvexExport.h"

namespace framvex {

// "" when Video (a task record's video settings) can be encoded as set: its frame size as the
// frames are encoded (each side stretched up to a multiple of 4), its frame rate in the
// encoder and in the format's muxer, and its bit rate. Else the plain message for the user.
// The linked FFmpeg is asked once per setting; later questions are answered from memory.
FRAMVEX_API std::string VideoTaskProblem(const TVideoOutputConfig& video);
// The same for settings chosen before any picture is known (a command line's options): the
// frame size only when Video names one (Width and Height above 0; each picture's own size is
// asked in its turn otherwise), and Bitrate, which may pass the record's 32 bits, when it is
// not 0.
FRAMVEX_API std::string VideoSettingsProblem(const TVideoOutputConfig& video, int64_t bitrate);

}  // namespace framvex
