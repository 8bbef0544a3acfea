#include "PlannedOutputs.h"

#include <filesystem>
#include <map>

#include "ImageSeries.h"
#include "SeriesFiles.h"
#include "TaskLimits.h"
#include "util/FileReplace.h"
#include "util/FileUtils.h"

namespace framvex {

std::vector<std::string> PlannedOutputs(const TConvertFlagV& task, TConvertMode mode) {
  if (mode == cmImageSerial) return SeriesFiles(task);
  return {task.OutputPath};
}

std::vector<std::string> ExistingOutputs(const TConvertFlagV& task, TConvertMode mode) {
  if (mode == cmImageSerial) return ExistingSeriesFiles(task);
  if (ReplacesAFile(task.OutputPath)) return {task.OutputPath};
  return {};
}

std::string NormalOutputPath(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
  return (error ? std::filesystem::path(fileName) : absolute).lexically_normal().string();
}

std::optional<TOutputClash> FindOutputClash(const std::vector<const TConvertFlagV*>& tasks, TConvertMode mode,
                                            std::vector<TUnlistedOutput>* unlisted) {
  // A video's name is known without opening anything; a series' names are its folder, prefix,
  // a number and the format's extension, so only tasks that share the rest can meet, and only
  // those are decoded to see which numbers they write.
  std::map<std::string, std::vector<size_t>> groups;
  for (size_t i = 0; i < tasks.size(); ++i) {
    if (!tasks[i]) continue;
    const TConvertFlagV& task = *tasks[i];
    const std::string key = mode == cmImageSerial
                                ? NormalOutputPath(task.OutputPath + task.ImagePrefix) + "*" +
                                      ImageSeriesExt(task.ImageFormat)
                                : NormalOutputPath(task.OutputPath);
    groups[key].push_back(i);
  }
  std::optional<TOutputClash> first;
  for (const auto& [key, group] : groups) {
    if (group.size() < 2) continue;
    std::map<std::string, size_t> byFile;
    std::optional<TOutputClash> found;
    for (const size_t i : group) {
      std::vector<std::string> files;
      try {
        files = PlannedOutputs(*tasks[i], mode);
      } catch (const std::exception& e) {
        if (unlisted) unlisted->push_back({i, e.what()});
        continue;
      }
      for (const std::string& file : files) {
        const auto [seen, added] = byFile.emplace(NormalOutputPath(file), i);
        if (added || seen->second == i) continue;
        found = TOutputClash{seen->second, i, file};
        break;
      }
      if (found) break;
    }
    // The clash the list meets first, whatever the order of the groups.
    if (found && (!first || found->Second < first->Second)) first = found;
  }
  return first;
}

std::string PlannedOutputProblem(const TConvertFlagV& task, TConvertMode mode) {
  if (mode == cmImageSerial) return {};
  return VideoTaskProblem(task.VideoConfig);
}

}  // namespace framvex
