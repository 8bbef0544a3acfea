#pragma once
// The names of the pictures an image-series task writes, known before it runs.
#include <string>
#include <vector>

#include "RunRecords.h"
#include "FramvexExport.h"

namespace framvex {

// Frame Index (from 0) of a series of Count frames: the folder, the prefix, the number from 1
// padded to Count's digits, and the format's extension.
FRAMVEX_API std::string SeriesFileName(const TConvertFlagV& task, int index, int count);
// Every file the task writes, in order. A GIF is decoded (frames of zero size write no file);
// a still picture writes one. Raises for an input that is no picture.
FRAMVEX_API std::vector<std::string> SeriesFiles(const TConvertFlagV& task);
// The files of SeriesFiles that exist already, in order: what a run would replace.
FRAMVEX_API std::vector<std::string> ExistingSeriesFiles(const TConvertFlagV& task);

// Raises, as a write to it would, when something at FileName may not be replaced: a device, a
// pipe, a folder, a read-only file, another user's link. A free name costs one lstat.
void CheckSeriesName(const std::string& fileName);

}  // namespace framvex
