#include "MemoryBudget.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "gif/GifImage.h"
#include "graphics/ImageIO.h"
#include "util/Cores.h"
#include "util/FileUtils.h"
#include "util/Rounding.h"

namespace framvex {

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;
// Measured with GNU time on solid pictures of 1024 to 8188 pixels a side (bench/memory.sh):
// the libraries, threads and buffers that do not grow with the picture.
constexpr int64_t kBaseBytes = 64 * kMiB;
// A video: the encoder's pictures and the frames made ahead, per output pixel (30 measured
// at 4096 and 8188 a side), and the composed picture, its mask and decoded frames per input
// pixel.
constexpr int64_t kVideoBytesPerOutputPixel = 30;
constexpr int64_t kVideoBytesPerInputPixel = 6;
// A series: the composed picture and its encoding, and the writer's queue (bounded in bytes,
// one picture with its mask beyond the bound).
constexpr int64_t kSeriesBytesPerPixel = 12;
constexpr int64_t kQueuedBytesPerPixel = 5;
constexpr int64_t kWriterQueueBytes = 768 * kMiB;

int64_t Pixels(int width, int height) {
  return static_cast<int64_t>(std::max(width, 0)) * static_cast<int64_t>(std::max(height, 0));
}

// Reads the size from the header only (a GIF's logical screen, a still picture's own).
bool InputSize(const std::string& fileName, int& width, int& height) {
  width = height = 0;
  const int kind = ImageType(fileName);
  try {
    if (kind == ikGIF) return GifScreenSize(fileName, width, height);
    if (kind == ikBMP || kind == ikJPEG || kind == ikPNG) {
      GPImageSize(fileName, width, height);
      return true;
    }
  } catch (const std::exception&) {
  }
  return false;
}

int64_t CgroupLimit() {
  std::ifstream v2("/sys/fs/cgroup/memory.max");
  std::string text;
  if (v2 >> text && text != "max") {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end && *end == '\0' && value > 0) return value;
  }
  std::ifstream v1("/sys/fs/cgroup/memory/memory.limit_in_bytes");
  long long value = 0;
  if (v1 >> value && value > 0 && value < (int64_t{1} << 60)) return value;
  return 0;
}

}  // namespace

int64_t EstimatedPeakBytes(const TConvertFlagV& task, TConvertMode mode) {
  int width = 0, height = 0;
  if (!InputSize(task.InputFile, width, height)) return kBaseBytes;
  const int64_t inputPixels = Pixels(width, height);
  const int64_t fileBytes = std::max<int64_t>(GetFileSize(task.InputFile), 0);
  if (mode == cmImageSerial) {
    const int64_t writerQueue =
        std::min(kWriterQueueBytes + kQueuedBytesPerPixel * inputPixels,
                 static_cast<int64_t>(2 * UsableCores()) * kQueuedBytesPerPixel * inputPixels);
    return kBaseBytes + fileBytes + kSeriesBytesPerPixel * inputPixels + writerQueue;
  }
  const int outWidth = task.KeepOriginalSize || task.VideoConfig.Width <= 0 ? width : task.VideoConfig.Width;
  const int outHeight = task.KeepOriginalSize || task.VideoConfig.Height <= 0 ? height : task.VideoConfig.Height;
  const int64_t outputPixels = Pixels(RoundUp4(outWidth), RoundUp4(outHeight));
  return kBaseBytes + fileBytes + kVideoBytesPerOutputPixel * outputPixels + kVideoBytesPerInputPixel * inputPixels;
}

int64_t DefaultMemoryBudget() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  int64_t memory = pages > 0 && pageSize > 0 ? static_cast<int64_t>(pages) * pageSize : int64_t{4} << 30;
  if (const int64_t limit = CgroupLimit(); limit > 0) memory = std::min(memory, limit);
  return memory / 4 * 3;
}

int64_t ParseMemorySize(const std::string& text) {
  if (text.empty()) return -1;
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    return -1;
  }
  if (!std::isfinite(value) || value <= 0 || text[0] == '-' || text[0] == '+') return -1;
  std::string unit = text.substr(used);
  if (unit.size() == 2 && (unit[1] == 'B' || unit[1] == 'b')) unit.pop_back();  // "8GB"
  double scale = static_cast<double>(kMiB);
  if (unit.size() == 1) {
    switch (unit[0]) {
      case 'K': case 'k': scale = 1024.0; break;
      case 'M': case 'm': scale = static_cast<double>(kMiB); break;
      case 'G': case 'g': scale = static_cast<double>(kMiB) * 1024; break;
      case 'T': case 't': scale = static_cast<double>(kMiB) * 1024 * 1024; break;
      default: return -1;
    }
  } else if (!unit.empty()) {
    return -1;
  }
  const double bytes = value * scale;
  if (bytes < static_cast<double>(64 * kMiB) || bytes > static_cast<double>(int64_t{1} << 50)) return -1;
  return static_cast<int64_t>(bytes);
}

}  // namespace framvex
