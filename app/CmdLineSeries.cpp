#include "CmdLineSeries.h"

#include "GSProj.h"
#include "GSTask.h"
#include "util/FileUtils.h"

namespace tolbex {

framvex::TConvertFlagV CmdLineSeriesRecord(const TGSProj& proj, const TGSTask& task) {
  framvex::TConvertFlagV record;
  record.InputFile = task.InputFile;
  record.OutputPath = proj.OutputFolderOf(task);
  record.ImagePrefix = framvex::PureFileName(task.InputFile) + "_";
  record.ImageFormat = task.ImageFormat;
  return record;
}

std::string DescribeSeries(const std::vector<std::string>& files, const std::string& folder) {
  if (files.empty()) return folder.empty() ? std::string("./") : folder;
  if (files.size() == 1) return files.front();
  return files.front() + " ... " + files.back() + " (" + std::to_string(files.size()) + " pictures)";
}

}  // namespace tolbex
