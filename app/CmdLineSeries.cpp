#include "CmdLineSeries.h"

#include "GSProj.h"
#include "GSTask.h"
#include "SeriesFiles.h"
#include "util/FileUtils.h"

namespace tolbex {

std::vector<std::string> CmdLineSeriesFiles(const TGSProj& proj, const TGSTask& task) {
  // Named as the project's run names them.
  framvex::TConvertFlagV record;
  record.InputFile = task.InputFile;
  record.OutputPath = proj.OutputFolderOf(task);
  record.ImagePrefix = framvex::PureFileName(task.InputFile) + "_";
  record.ImageFormat = task.ImageFormat;
  return framvex::SeriesFiles(record);
}

std::vector<std::string> ExistingFiles(const std::vector<std::string>& files) {
  std::vector<std::string> existing;
  for (const std::string& file : files)
    if (framvex::FileExists(file)) existing.push_back(file);
  return existing;
}

std::string DescribeSeries(const std::vector<std::string>& files, const std::string& folder) {
  if (files.empty()) return folder.empty() ? std::string("./") : folder;
  if (files.size() == 1) return files.front();
  return files.front() + " ... " + files.back() + " (" + std::to_string(files.size()) + " pictures)";
}

}  // namespace tolbex
