/*
 * Works out the file names a picture series gets and which of them are already taken. Listing and
 * searching both build names through SeriesFileName, so they agree on numbering and padding. The
 * search scans the folder by prefix and extension first and loads the input only after a hit.
 */
#include "SeriesFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "ImageSeries.h"
#include "gif/GifImage.h"
#include "util/FileReplace.h"
#include "util/FileUtils.h"

namespace framvex {

namespace {
struct TDirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
}  // namespace

std::string SeriesFileName(const TConvertFlagV& task, int index, int count) {
  // The width comes from the count, so names sort in frame order: index 4 of 120 frames becomes
  // 005.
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
    // The number stays the frame's own, so an empty frame leaves a gap: with the middle one of 3
    // empty, the numbers are 1 and 3.
    if (!gif.GetImage(i).Bounds().Empty()) files.push_back(SeriesFileName(task, i, gif.Count()));
  }
  return files;
}

void CheckSeriesName(const std::string& fileName) {
  struct stat st {};
  // lstat does not follow links, so a dangling link also counts as something in the way.
  if (::lstat(fileName.c_str(), &st) == 0) WriteTarget(fileName);
}

// Most folders hold none of the input's names: the GIF is decoded for the exact names only
// when one might.
std::vector<std::string> ExistingSeriesFiles(const TConvertFlagV& task) {
  bool candidate = false;
  // No folder: the working folder, as for an input named without one.
  const std::string folder = task.OutputPath.empty() ? "." : task.OutputPath;
  if (const std::unique_ptr<DIR, TDirCloser> dir(::opendir(folder.c_str())); dir) {
    const std::string ext = ImageSeriesExt(task.ImageFormat);
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      // Strictly longer, so prefix and extension cannot overlap and at least one character stands
      // between them.
      if (name.size() > task.ImagePrefix.size() + ext.size() && name.starts_with(task.ImagePrefix) &&
          name.ends_with(ext)) {
        candidate = true;
        break;
      }
    }
  }
  std::vector<std::string> existing;
  if (!candidate) return existing;
  for (const std::string& file : SeriesFiles(task))
    if (ReplacesAFile(file)) existing.push_back(file);
  return existing;
}

}  // namespace framvex
