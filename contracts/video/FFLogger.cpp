#include "FFEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <unistd.h>

#include <cstdarg>
#include <map>
#include <mutex>
#include <unordered_map>

namespace framvex {

namespace {

struct TLoggerState {
  // Recursive: an event that itself makes FFmpeg log on the same thread must not deadlock.
  std::recursive_mutex Lock;
  TFFLogger::TLogEvent Event;  // messages of no route
  uint64_t Token = 0;
  uint64_t NextToken = 1;
  std::map<uint64_t, TFFLogger::TLogEvent> Routes;
  std::unordered_map<const void*, uint64_t> Contexts;
  uint64_t NextRoute = 1;
};

TLoggerState& State() {
  static TLoggerState state;
  return state;
}

thread_local uint64_t tThreadRoute = 0;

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

// The route of a context, under the state's lock; 0 when it belongs to none.
uint64_t RouteOfContext(TLoggerState& state, const void* context) {
  if (!context) return 0;
  if (const auto found = state.Contexts.find(context); found != state.Contexts.end()) return found->second;
  // An encoder's frame threads log with copies of its context; the copies keep its opaque.
  const AVClass* cls = *static_cast<const AVClass* const*>(context);
  if (cls == avcodec_get_class()) {
    const void* opaque = static_cast<const AVCodecContext*>(context)->opaque;
    if (const auto found = state.Contexts.find(opaque); opaque && found != state.Contexts.end()) return found->second;
  }
  return 0;
}

// Calls the route's event, or the process-wide one for route 0 (or a route already gone).
void Deliver(TLoggerState& state, uint64_t route, int level, const std::string& message) {
  const TFFLogger::TLogEvent* event = &state.Event;
  if (route != 0) {
    const auto found = state.Routes.find(route);
    if (found == state.Routes.end()) return;  // its conversion has ended
    event = &found->second;
  }
  if (*event) (*event)(static_cast<int>(::gettid()), level, message);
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
    FF_Logger().EmitFrom(avcl, ourLevel, message);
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

uint64_t TFFLogger::AddRoute(TLogEvent handler) {
  auto& state = State();
  std::lock_guard<std::recursive_mutex> guard(state.Lock);
  const uint64_t route = state.NextRoute++;
  state.Routes.emplace(route, std::move(handler));
  return route;
}

void TFFLogger::RemoveRoute(uint64_t route) {
  auto& state = State();
  std::lock_guard<std::recursive_mutex> guard(state.Lock);
  state.Routes.erase(route);
  std::erase_if(state.Contexts, [route](const auto& entry) { return entry.second == route; });
}

void TFFLogger::AttachContext(uint64_t route, const void* context) {
  if (route == 0 || !context) return;
  auto& state = State();
  std::lock_guard<std::recursive_mutex> guard(state.Lock);
  state.Contexts[context] = route;
}

void TFFLogger::DetachContext(const void* context) {
  auto& state = State();
  std::lock_guard<std::recursive_mutex> guard(state.Lock);
  state.Contexts.erase(context);
}

void TFFLogger::Emit(int level, const std::string& message) noexcept { EmitFor(0, level, message); }

void TFFLogger::EmitFor(uint64_t route, int level, const std::string& message) noexcept {
  try {
    auto& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.Lock);
    Deliver(state, route != 0 ? route : tThreadRoute, level, message);
  } catch (...) {
    // The event runs on FFmpeg's threads too; its failure must not end them.
  }
}

void TFFLogger::EmitFrom(const void* context, int level, const std::string& message) noexcept {
  try {
    auto& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.Lock);
    const uint64_t route = RouteOfContext(state, context);
    Deliver(state, route != 0 ? route : tThreadRoute, level, message);
  } catch (...) {
    // As above.
  }
}

TFFLogThreadRoute::TFFLogThreadRoute(uint64_t route) : FPrevious(tThreadRoute) { tThreadRoute = route; }

TFFLogThreadRoute::~TFFLogThreadRoute() { tThreadRoute = FPrevious; }

void FFLoggerNeeded() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(LogCallback); });
}

TFFLogger& FF_Logger() {
  static TFFLogger logger;
  return logger;
}

}  // namespace framvex
