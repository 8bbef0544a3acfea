#include "RunLimits.h"

#include "GSProj.h"
#include "PlannedOutputs.h"
#include "util/FileUtils.h"

namespace tolbex {

std::string FindEncoderLimitProblem(const TGSProj& project) {
  for (int i = 0; i < project.Tasks.Count(); ++i) {
    const TGSTask& task = *project.Tasks.Items(i);
    if (!task.Checked) continue;
    const std::string problem = framvex::PlannedOutputProblem(project.RunRecord(task, false), framvex::cmVideo);
    if (problem.empty()) continue;
    return framvex::ExtractFileName(task.InputFile) + " cannot be converted with its settings:\n" + problem +
           "\n\nPlease change them in \"More info...\".";
  }
  return {};
}

}  // namespace tolbex
