#pragma once
// The pictures of the command line's image series, named before the run: to refuse replacing
// pictures the user did not point at, and to say what the run wrote.
#include <string>
#include <vector>

#include "RunRecords.h"

namespace tolbex {

class TGSProj;
struct TGSTask;

// The series of Task as the project's run names its pictures, for the engine's lists of them
// (framvex::SeriesFiles, framvex::ExistingSeriesFiles).
framvex::TConvertFlagV CmdLineSeriesRecord(const TGSProj& proj, const TGSTask& task);
// "first ... last (N pictures)", the one name of a single picture, or Folder when there is none.
std::string DescribeSeries(const std::vector<std::string>& files, const std::string& folder);

}  // namespace tolbex
