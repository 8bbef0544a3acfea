#pragma once
// The rule for an output title, the file name a video gets before its extension. Every client
// asks it where a title is typed or named: the window's strip, the command lines, a run's start.
#include <string>

#include "FramvexExport.h"
#include "video/VideoTypes.h"

namespace framvex {

// Why Title cannot name an output file, as a sentence for the user; empty when it can. A title
// is one file name: not empty, no "/", no NUL, and not "." or "..".
FRAMVEX_API std::string OutputTitleProblem(const std::string& title);

// The names a client gives outputs nobody named, the same in every client:
// Input's title, its file name without folder and extension ("anim" of "gifs/anim.gif").
FRAMVEX_API std::string DefaultOutputTitle(const std::string& inputFile);
// The first part of the names of Input's pictures: the title and "_" ("anim_" for anim_1.png).
FRAMVEX_API std::string SeriesPrefix(const std::string& inputFile);
// The video of Title in Folder (which ends in "/", or is empty for the current one), with the
// format's own extension: "out/anim.avi". No extension for a format number no format has.
FRAMVEX_API std::string VideoOutputFile(const std::string& folder, const std::string& title, TVideoFormat format);

}  // namespace framvex
