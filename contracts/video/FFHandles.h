#pragma once
// Owners of FFmpeg handles, and FFmpeg error codes as text. Internal to the video kit.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <sys/stat.h>

#include <memory>
#include <new>
#include <string>

namespace framvex::ff {

struct TCodecContextDeleter {
  void operator()(AVCodecContext* context) const noexcept { avcodec_free_context(&context); }
};
struct TFrameDeleter {
  void operator()(AVFrame* frame) const noexcept { av_frame_free(&frame); }
};
struct TPacketDeleter {
  void operator()(AVPacket* packet) const noexcept { av_packet_free(&packet); }
};
// A demuxer context from avformat_open_input.
struct TInputContextDeleter {
  void operator()(AVFormatContext* context) const noexcept { avformat_close_input(&context); }
};
// A muxer context; closes its file too when it opened one.
struct TOutputContextDeleter {
  void operator()(AVFormatContext* context) const noexcept {
    if (!context) return;
    if (context->pb && context->oformat && !(context->oformat->flags & AVFMT_NOFILE))
      avio_closep(&context->pb);
    avformat_free_context(context);
  }
};
struct TSwrDeleter {
  void operator()(SwrContext* context) const noexcept { swr_free(&context); }
};
struct TAudioFifoDeleter {
  void operator()(AVAudioFifo* fifo) const noexcept { av_audio_fifo_free(fifo); }
};
struct TDictionaryDeleter {
  void operator()(AVDictionary* dictionary) const noexcept { av_dict_free(&dictionary); }
};

using TCodecContextPtr = std::unique_ptr<AVCodecContext, TCodecContextDeleter>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameDeleter>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketDeleter>;
using TInputContextPtr = std::unique_ptr<AVFormatContext, TInputContextDeleter>;
using TOutputContextPtr = std::unique_ptr<AVFormatContext, TOutputContextDeleter>;
using TSwrPtr = std::unique_ptr<SwrContext, TSwrDeleter>;
using TAudioFifoPtr = std::unique_ptr<AVAudioFifo, TAudioFifoDeleter>;

// "Invalid data found when processing input", "No such file or directory", ...
inline std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, text, sizeof text) < 0) return "FFmpeg error " + std::to_string(code);
  return text;
}

// Whether the name is a plain file: only such an output is ours to remove after a failure
// (never a device such as /dev/null that FFmpeg wrote to).
inline bool IsRegularFile(const std::string& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Throws std::bad_alloc when FFmpeg could not allocate a handle.
template <typename T>
T* CheckAlloc(T* handle) {
  if (!handle) throw std::bad_alloc();
  return handle;
}

}  // namespace framvex::ff
