#include "RunLimits.h"

#include "GSProj.h"
#include "TaskLimits.h"
#include "util/FileUtils.h"

namespace tolbex {

std::string FindEncoderLimitProblem(const TGSProj& project) {
  for (int i = 0; i < project.Tasks.Count(); ++i) {
    const TGSTask& task = *project.Tasks.Items(i);
    if (!task.Checked) continue;
    // The fields the run hands the encoder.
    framvex::TVideoOutputConfig video;
    video.VideoFormat = task.VideoFormat;
    video.Width = task.Width;
    video.Height = task.Height;
    video.FPS = task.FPS;
    video.VideoBitrate = task.VideoBitrate;
    video.VideoCodec = task.VideoCodec;
    const std::string problem = framvex::VideoTaskProblem(video);
    if (problem.empty()) continue;
    return framvex::ExtractFileName(task.InputFile) + " cannot be converted with its settings:\r\n" + problem +
           "\r\n\r\nPlease change them in \"More info...\".";
  }
  return {};
}

}  // namespace tolbex
