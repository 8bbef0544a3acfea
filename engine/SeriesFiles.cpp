#include "SeriesFiles.h"

#include <cstdio>

#include "ImageSeries.h"
#include "gif/GifImage.h"
#include "util/FileUtils.h"

namespace framvex {

std::string SeriesFileName(const TConvertFlagV& task, int index, int count) {
  const int digits = static_cast<int>(std::to_string(count).size());
  char number[32] = {};
  std::snprintf(number, sizeof number, "%.*d", digits, index + 1);
  return task.OutputPath + task.ImagePrefix + number + ImageSeriesExt(task.ImageFormat);
}

std::vector<std::string> SeriesFiles(const TConvertFlagV& task) {
  if (ImageType(task.InputFile) != ikGIF) return {SeriesFileName(task, 0, 1)};  // a still picture
  TGIFImage gif;
  gif.LoadFromFile(task.InputFile);
  std::vector<std::string> files;
  for (int i = 0; i < gif.Count(); ++i) {
    if (!gif.GetImage(i).Bounds().Empty()) files.push_back(SeriesFileName(task, i, gif.Count()));
  }
  return files;
}

}  // namespace framvex
