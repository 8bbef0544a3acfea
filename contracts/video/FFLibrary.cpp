// The kit's process-wide parts: the set-up lock and the library check.
#include "FFEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <sys/stat.h>

#include <mutex>

namespace framvex {

namespace {
std::mutex& KitLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void FF_Lock_FFVCL() { KitLock().lock(); }
void FF_Unlock_FFVCL() { KitLock().unlock(); }

bool LoadAVLib(const std::string& folder) {
  // The libraries are linked, but a folder the program names for them must exist: a broken
  // installation shows here rather than as an odd failure later.
  if (!folder.empty()) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  // A library of another major version has another ABI: structures we allocate or read would
  // not match what it expects.
  if (AV_VERSION_MAJOR(avcodec_version()) != LIBAVCODEC_VERSION_MAJOR) return false;
  if (AV_VERSION_MAJOR(avformat_version()) != LIBAVFORMAT_VERSION_MAJOR) return false;
  if (AV_VERSION_MAJOR(avutil_version()) != LIBAVUTIL_VERSION_MAJOR) return false;
  void* iterator = nullptr;
  while (const AVCodec* codec = av_codec_iterate(&iterator)) {
    if (av_codec_is_encoder(codec) && codec->type == AVMEDIA_TYPE_VIDEO) return true;
  }
  return false;
}

}  // namespace framvex
