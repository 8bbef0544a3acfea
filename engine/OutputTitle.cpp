/*
 * Judges output titles and builds the names of outputs. The builders only join their parts: they
 * neither ask OutputTitleProblem nor add a missing "/" after the folder.
 */
#include "OutputTitle.h"

#include "util/FileUtils.h"

namespace framvex {

std::string OutputTitleProblem(const std::string& title) {
  if (title.empty()) return "The title is empty: the output file needs a name";
  // Quoting a title with a NUL would cut the message short.
  if (title.find('\0') != std::string::npos) return "The title contains a NUL character, which no file name can hold";
  if (title.find('/') != std::string::npos)
    return "The title \"" + title + "\" contains \"/\": a title is a file name, not a folder path";
  // Only these two exact names are refused; "..a" passes.
  if (title == "." || title == "..") return "The title \"" + title + "\" names a folder, not a file";
  return {};
}

std::string DefaultOutputTitle(const std::string& inputFile) { return PureFileName(inputFile); }

std::string SeriesPrefix(const std::string& inputFile) { return DefaultOutputTitle(inputFile) + "_"; }

std::string VideoOutputFile(const std::string& folder, const std::string& title, TVideoFormat format) {
  // The size test must come before the lookup, since format is used directly as an index into
  // ALL_VFS.
  return folder + title + (format < ALL_VFS.size() ? ALL_VFS[format].Ext : std::string());
}

}  // namespace framvex
