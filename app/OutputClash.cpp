#include "OutputClash.h"

#include <filesystem>
#include <map>

#include "GSProj.h"
#include "ImageSeries.h"
#include "util/FileUtils.h"

namespace tolbex {

namespace {

// The same file however the folder was typed ("out/", "./out//", a relative path).
std::string Normalized(const std::string& fileName) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(fileName, ec);
  return (ec ? std::filesystem::path(fileName) : absolute).lexically_normal().string();
}

}  // namespace

std::string FindOutputClash(const TGSProj& project, bool extract) {
  std::map<std::string, const TGSTask*> seen;
  for (int i = 0; i < project.Tasks.Count(); ++i) {
    const TGSTask& task = *project.Tasks.Items(i);
    if (!task.Checked) continue;
    // An image series is named prefix + frame number + extension in its folder.
    const std::string output =
        extract ? project.OutputFolderOf(task) + framvex::PureFileName(task.InputFile) + "_*" +
                      framvex::ImageSeriesExt(task.ImageFormat)
                : project.OutputFileName(task);
    const auto [place, added] = seen.emplace(Normalized(output), &task);
    if (added) continue;
    return "Two tasks would write the same output file:\r\n" + output + "\r\n\r\n" +
           framvex::ExtractFileName(place->second->InputFile) + " and " + framvex::ExtractFileName(task.InputFile) +
           "\r\n\r\nPlease give one of them another title or output folder.";
  }
  return {};
}

}  // namespace tolbex
