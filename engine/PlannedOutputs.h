#pragma once
// What a task will write, known before it runs: its files, those of them that exist, two tasks
// that would write the same file, and whether the encoder takes its video. Every client asks
// here, so a run is refused or questioned by the same rules wherever it starts.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "FramvexExport.h"
#include "RunRecords.h"

namespace framvex {

// The files Task writes in Mode, in order: a video its OutputPath; an image series its
// numbered pictures (a GIF is decoded). Raises for a series input that is no picture.
FRAMVEX_API std::vector<std::string> PlannedOutputs(const TConvertFlagV& task, TConvertMode mode);
// The files of PlannedOutputs that exist already, in order: what the run would replace. A
// folder, a device or a pipe where an output would go is no such file (the run refuses it).
FRAMVEX_API std::vector<std::string> ExistingOutputs(const TConvertFlagV& task, TConvertMode mode);

// One file however its folder was typed ("out/", "./out//", a relative path).
FRAMVEX_API std::string NormalOutputPath(const std::string& fileName);

// Two tasks of one run that would write the same file: the later would replace what the
// earlier just wrote.
struct TOutputClash {
  size_t First = 0;   // index in the list asked about
  size_t Second = 0;
  std::string File;   // as the second task names it
};

// The first clash among Tasks (null entries are left out), or none. Series tasks are decoded
// only when their names can meet (one folder, prefix and format). A series task whose pictures
// cannot be listed gets its index in Unlisted, with the reason, and is left out: its own run
// fails on it.
struct TUnlistedOutput {
  size_t Index = 0;
  std::string Reason;
};
FRAMVEX_API std::optional<TOutputClash> FindOutputClash(const std::vector<const TConvertFlagV*>& tasks, TConvertMode mode,
                                            std::vector<TUnlistedOutput>* unlisted = nullptr);

// "" when the encoder and the format take the task's video as it is set (an image series has
// no such limit); else the plain message for the user, as VideoTaskProblem words it.
FRAMVEX_API std::string PlannedOutputProblem(const TConvertFlagV& task, TConvertMode mode);

}  // namespace framvex
