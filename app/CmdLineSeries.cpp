/*
 * Turns a list of picture files into one short text, such as "a_1.png ... a_8.png (8 pictures)",
 * trusting the list's order.
 */
#include "CmdLineSeries.h"

namespace tolbex {

std::string DescribeSeries(const std::vector<std::string>& files, const std::string& folder) {
  if (files.empty()) return folder.empty() ? std::string("./") : folder;
  if (files.size() == 1) return files.front();
  return files.front() + " ... " + files.back() + " (" + std::to_string(files.size()) + " pictures)";
}

}  // namespace tolbex
