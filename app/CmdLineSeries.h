#pragma once
// The pictures of the command line's image series, named before the run: to refuse replacing
// pictures the user did not point at, and to say what the run wrote.
#include <string>
#include <vector>

namespace tolbex {

// "first ... last (N pictures)", the one name of a single picture, or Folder when there is none.
std::string DescribeSeries(const std::vector<std::string>& files, const std::string& folder);

}  // namespace tolbex
