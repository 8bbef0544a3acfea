/*
 * Walks the checked tasks in order and returns a message for the first one with a problem, so
 * later problems show only on a later call. A task's planned video is asked about first, and its
 * music only when that raised nothing.
 */
#include "RunLimits.h"

#include <map>

#include <QtCore/QCoreApplication>

#include "GSProj.h"
#include "MusicFile.h"
#include "PlannedOutputs.h"
#include "util/FileUtils.h"

namespace tolbex {

std::string FindEncoderLimitProblem(const TGSProj& project) {
  std::map<std::string, std::string> music;  // each file asked once
  for (int i = 0; i < project.Tasks.Count(); ++i) {
    const TGSTask& task = *project.Tasks.Items(i);
    if (!task.Checked) continue;
    std::string problem = framvex::PlannedOutputProblem(project.RunRecord(task, false), framvex::cmVideo);
    if (problem.empty() && !task.AudioFile.empty()) {
      // try_emplace adds an empty text only for a file not met before. A stored empty text means
      // no problem was found.
      const auto [known, added] = music.try_emplace(task.AudioFile);
      if (added) known->second = framvex::MusicFileProblem(task.AudioFile);
      problem = known->second;
    }
    if (problem.empty()) continue;
    // The problem itself is the engine's, in English like framvex-convert's texts.
    return QCoreApplication::translate("tolbex::RunLimits",
                                       "%1 cannot be converted with its settings:\n%2\n\nPlease change them in "
                                       "\"More info...\".")
        .arg(QString::fromStdString(framvex::ExtractFileName(task.InputFile)), QString::fromStdString(problem))
        .toStdString();
  }
  return {};
}

}  // namespace tolbex
