#include "FFEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <unistd.h>

#include <cstdarg>
#include <mutex>

namespace framvex {

namespace {

struct TLoggerState {
  // Recursive: an event that itself makes FFmpeg log on the same thread must not deadlock.
  std::recursive_mutex Lock;
  TFFLogger::TLogEvent Event;
  uint64_t Token = 0;
  uint64_t NextToken = 1;
};

TLoggerState& State() {
  static TLoggerState state;
  return state;
}

// Messages of decoders and demuxers describe the input (a damaged frame of a music file that
// the merge skips), not a failure of the conversion.
bool FromInputSide(void* avcl) {
  if (!avcl) return false;
  const AVClass* cls = *static_cast<const AVClass**>(avcl);
  if (!cls) return false;
  if (cls == avcodec_get_class()) {
    const auto* context = static_cast<const AVCodecContext*>(avcl);
    return context->codec && av_codec_is_decoder(context->codec);
  }
  if (cls == avformat_get_class()) return static_cast<const AVFormatContext*>(avcl)->iformat != nullptr;
  return false;
}

void LogCallback(void* avcl, int level, const char* format, va_list arguments) {
  // Cheap rejection first: verbose and debug lines are the bulk of FFmpeg's output.
  if (level < 0) return;
  const int severity = level & 0xff;
  if (severity > AV_LOG_INFO) return;
  try {
    // Whether the next line starts a new message; FFmpeg keeps it across calls the same way.
    thread_local int printPrefix = 1;
    char line[1024] = {};
    va_list copy;
    va_copy(copy, arguments);
    av_log_format_line2(avcl, level, format, copy, line, sizeof line, &printPrefix);
    va_end(copy);
    std::string message(line);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    if (message.empty()) return;
    int ourLevel = severity <= AV_LOG_ERROR ? 0 : severity <= AV_LOG_WARNING ? 1 : 2;
    if (ourLevel == 0 && FromInputSide(avcl)) ourLevel = 1;
    FF_Logger().Emit(ourLevel, message);
  } catch (...) {
    // Nothing may unwind through FFmpeg's frames; a lost log line is the lesser harm.
  }
}

}  // namespace

uint64_t TFFLogger::SetOnLog(TLogEvent handler) {
  auto& state = State();
  std::lock_guard<std::recursive_mutex> guard(state.Lock);
  state.Event = std::move(handler);
  state.Token = state.NextToken++;
  return state.Token;
}

void TFFLogger::ClearOnLog() {
  auto& state = State();
  std::lock_guard<std::recursive_mutex> guard(state.Lock);
  state.Event = nullptr;
  state.Token = 0;
}

void TFFLogger::ClearOnLog(uint64_t token) {
  auto& state = State();
  std::lock_guard<std::recursive_mutex> guard(state.Lock);
  if (token != 0 && state.Token == token) {
    state.Event = nullptr;
    state.Token = 0;
  }
}

void TFFLogger::Emit(int level, const std::string& message) noexcept {
  try {
    auto& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.Lock);
    if (state.Event) state.Event(static_cast<int>(::gettid()), level, message);
  } catch (...) {
    // The event runs on FFmpeg's threads too; its failure must not end them.
  }
}

void FFLoggerNeeded() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(LogCallback); });
}

TFFLogger& FF_Logger() {
  static TFFLogger logger;
  return logger;
}

}  // namespace framvex
