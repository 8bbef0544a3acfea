#pragma once
// The pictures of the command line's image series, named before the run: to refuse replacing
// pictures the user did not point at, and to say what the run wrote.
#include <string>
#include <vector>

namespace tolbex {

class TGSProj;
struct TGSTask;

// Every picture the series of Task writes, in order, as the project names them. Raises for an
// input that does not decode.
std::vector<std::string> CmdLineSeriesFiles(const TGSProj& proj, const TGSTask& task);
// Those of Files that exist.
std::vector<std::string> ExistingFiles(const std::vector<std::string>& files);
// "first ... last (N pictures)", the one name of a single picture, or Folder when there is none.
std::string DescribeSeries(const std::vector<std::string>& files, const std::string& folder);

}  // namespace tolbex
