#include "RunLimits.h"

#include "framvex/PlannedOutputs.h"
#include "framvex/util/FileUtils.h"
#include "GSProj.h"

namespace tolbex {

std::string FindEncoderLimitProblem(const TGSProj& project) {
  for (int i = 0; i < project.Tasks.Count(); ++i) {
    const TGSTask& task = *project.Tasks.Items(i);
    if (!task.Checked) continue;
    const std::string problem = framvex::PlannedOutputProblem(project.RunRecord(task, false), framvex::cmVideo);
    if (problem.empty()) continue;
    return framvex::ExtractFileName(task.InputFile) + " cannot be converted with its settings:\r\n" + problem +
           "\r\n\r\nPlease change them in \"More info...\".";
  }
  return {};
}

}  // namespace tolbex
