/*
 * Runs the process-wide FFmpeg logger with real av_log calls and real threads, and checks the
 * kit's library loading and its global lock. TLogCapture hooks the logger for as long as a test
 * needs it, and the test then looks up what arrived by a piece of its text. The logger outlives
 * each test, so callbacks and routes are taken off again at the end, by destructor or by token.
 * Callbacks can run on the thread that logs, which is why the collected messages sit behind a
 * mutex.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "video/FFEncoder.h"
#include "video/FFHandles.h"

extern "C" {
#include <libavutil/log.h>
}

using namespace framvex;

namespace {

// One event as the logger delivered it. Level starts at -1, a value no test expects, so the empty
// result of a failed Only fails the level check after it too.
struct TMessage {
  int ThreadId = 0;
  int Level = -1;
  std::string Text;
};

// Collects what reaches the logger's event while it lives.
class TLogCapture {
public:
  // The callback keeps a bare this, so the object must stay in place while hooked. The mutex
  // member already rules out copying and moving it.
  TLogCapture() {
    FFLoggerNeeded();
    FToken = FF_Logger().SetOnLog([this](int threadId, int level, const std::string& text) {
      std::lock_guard<std::mutex> guard(FLock);
      FMessages.push_back({threadId, level, text});
    });
  }
  ~TLogCapture() { FF_Logger().ClearOnLog(FToken); }
  // Hands out a copy made under the lock, so a caller can walk the list while other threads still
  // log.
  std::vector<TMessage> Messages() {
    std::lock_guard<std::mutex> guard(FLock);
    return FMessages;
  }
  // The one message that contains Part; fails the test when there is not exactly one.
  TMessage Only(const std::string& part) {
    std::vector<TMessage> found;
    for (const auto& message : Messages())
      if (message.Text.find(part) != std::string::npos) found.push_back(message);
    // EXPECT and not ASSERT: ASSERT returns without a value, which a function with a result can't
    // do. The test goes on with an empty TMessage.
    EXPECT_EQ(found.size(), 1u) << part;
    return found.empty() ? TMessage{} : found.front();
  }

private:
  std::mutex FLock;
  std::vector<TMessage> FMessages;
  uint64_t FToken = 0;
};

}  // namespace

TEST(FFLogger, MapsFFmpegLevelsAndDropsVerboseLines) {
  TLogCapture capture;
  // With a null context FFmpeg puts no bracketed prefix before the text, so the exact comparison
  // of the error line below can hold.
  av_log(nullptr, AV_LOG_PANIC, "panic line %d\n", 1);
  av_log(nullptr, AV_LOG_FATAL, "fatal line\n");
  av_log(nullptr, AV_LOG_ERROR, "error line %s\n", "x");
  av_log(nullptr, AV_LOG_WARNING, "warning line\n");
  av_log(nullptr, AV_LOG_INFO, "info line\n");
  av_log(nullptr, AV_LOG_VERBOSE, "verbose line\n");
  av_log(nullptr, AV_LOG_DEBUG, "debug line\n");
  EXPECT_EQ(capture.Only("panic line 1").Level, 0);
  EXPECT_EQ(capture.Only("fatal line").Level, 0);
  const TMessage error = capture.Only("error line x");
  EXPECT_EQ(error.Level, 0);
  EXPECT_EQ(error.Text, "error line x");  // formatted, without the line end
  // This is the kernel's thread id from gettid, not a pthread_t or std::thread::id.
  EXPECT_EQ(error.ThreadId, static_cast<int>(gettid()));
  EXPECT_EQ(capture.Only("warning line").Level, 1);
  EXPECT_EQ(capture.Only("info line").Level, 2);
  // Only can't be used here, because it fails the test when nothing matches.
  for (const auto& message : capture.Messages()) {
    EXPECT_EQ(message.Text.find("verbose line"), std::string::npos);
    EXPECT_EQ(message.Text.find("debug line"), std::string::npos);
  }
}

TEST(FFLogger, DecoderErrorsAreWarningsEncoderErrorsStayErrors) {
  TLogCapture capture;
  const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MP3);
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  ASSERT_NE(decoder, nullptr);
  ASSERT_NE(encoder, nullptr);
  ff::TCodecContextPtr decoding(avcodec_alloc_context3(decoder));
  ASSERT_EQ(avcodec_open2(decoding.get(), decoder, nullptr), 0);
  ff::TCodecContextPtr encoding(avcodec_alloc_context3(encoder));
  // An audio encoder refuses to open without sample rate, sample format and channel layout. The
  // MP3 decoder above learns them from its stream.
  encoding->sample_rate = 44100;
  encoding->sample_fmt = AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&encoding->ch_layout, 2);
  ASSERT_EQ(avcodec_open2(encoding.get(), encoder, nullptr), 0);
  // Both lines go out at the same level, so only the codec behind the context can make the results
  // differ.
  av_log(decoding.get(), AV_LOG_ERROR, "damaged audio frame\n");
  av_log(encoding.get(), AV_LOG_ERROR, "encoder broke\n");
  const TMessage damaged = capture.Only("damaged audio frame");
  EXPECT_EQ(damaged.Level, 1);
  // Just the start of the name is compared, because FFmpeg may pick the decoder called mp3float
  // for this codec id.
  EXPECT_NE(damaged.Text.find("[mp3"), std::string::npos) << damaged.Text;  // FFmpeg's context prefix
  EXPECT_EQ(capture.Only("encoder broke").Level, 0);
}

TEST(FFLogger, KitMessagesAndOtherThreads) {
  TLogCapture capture;
  FF_Logger().Emit(0, "kit failure");
  // Written by the other thread and read after join, which orders the two, so a plain int is
  // enough.
  int otherId = 0;
  std::thread other([&otherId] {
    otherId = static_cast<int>(gettid());
    av_log(nullptr, AV_LOG_ERROR, "from another thread\n");
  });
  other.join();
  const TMessage kit = capture.Only("kit failure");
  EXPECT_EQ(kit.Level, 0);
  EXPECT_EQ(kit.ThreadId, static_cast<int>(gettid()));
  EXPECT_EQ(capture.Only("from another thread").ThreadId, otherId);
}

TEST(FFLogger, AConverterUnhooksOnlyItself) {
  FFLoggerNeeded();
  FFLoggerNeeded();  // once is enough; twice is harmless
  int first = 0, second = 0;
  // Nothing is emitted while both are hooked, so the counts show only whether clearing the first
  // token leaves the second listener in place.
  const uint64_t firstToken = FF_Logger().SetOnLog([&first](int, int, const std::string&) { ++first; });
  const uint64_t secondToken = FF_Logger().SetOnLog([&second](int, int, const std::string&) { ++second; });
  FF_Logger().ClearOnLog(firstToken);  // the first converter leaves after the second hooked in
  FF_Logger().Emit(0, "still heard");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  FF_Logger().ClearOnLog(secondToken);
  FF_Logger().Emit(0, "unheard");
  EXPECT_EQ(second, 1);
}

TEST(FFLogger, AThrowingEventNeverEscapes) {
  FFLoggerNeeded();
  const uint64_t token = FF_Logger().SetOnLog([](int, int, const std::string&) { throw std::runtime_error("x"); });
  EXPECT_NO_THROW(FF_Logger().Emit(0, "message"));
  // av_log is C code that can't handle an exception passing through its frames, so the logger has
  // to stop it before control returns to FFmpeg.
  EXPECT_NO_THROW(av_log(nullptr, AV_LOG_ERROR, "through FFmpeg\n"));
  FF_Logger().ClearOnLog(token);
}

TEST(FFKit, LibrariesAndLock) {
  EXPECT_TRUE(LoadAVLib(""));
  EXPECT_TRUE(LoadAVLib("/"));
  EXPECT_FALSE(LoadAVLib("/nonexistent/folder"));  // a named folder must exist
  FF_Lock_FFVCL();
  // Another thread waits for the lock.
  std::atomic<bool> entered{false};
  std::thread other([&entered] {
    FF_Lock_FFVCL();
    entered = true;
    FF_Unlock_FFVCL();
  });
  // Gives the other thread time to reach the lock. A slow start can't fail this check, since
  // entered stays false until the unlock below.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered.load());
  // Must come before the join: the other thread can't finish while this one holds the lock.
  FF_Unlock_FFVCL();
  other.join();
  EXPECT_TRUE(entered.load());

  // The guard lets go when its scope is left by an exception.
  try {
    const TFFVCLLock lock;
    throw std::runtime_error("set-up failed");
  } catch (const std::runtime_error&) {
  }
  std::atomic<bool> again{false};
  // Tried from another thread, because a lock that lets its owner in again would hide a hold left
  // over in this one. If the guard had kept the lock, the join would hang.
  std::thread after([&again] {
    const TFFVCLLock lock;
    again = true;
  });
  after.join();
  EXPECT_TRUE(again.load());
}

// A message finds its route by its context, by the thread bound with TFFLogThreadRoute, or by the
// id given to EmitFor. A routed message is not heard by the process-wide listener, which gets just
// what matches no route.
TEST(FFLogger, EachRouteHearsItsOwnContextsThreadsAndKitMessages) {
  FFLoggerNeeded();
  std::mutex lock;
  std::map<std::string, std::vector<std::string>> heard;  // by listener
  auto listener = [&](const std::string& name) {
    // The name is captured by copy because the outer parameter is gone once the listener is
    // returned. The map and mutex are captured by reference and must outlive the hooks.
    return [&heard, &lock, name](int, int, const std::string& text) {
      std::lock_guard<std::mutex> guard(lock);
      heard[name].push_back(text);
    };
  };
  const uint64_t processWide = FF_Logger().SetOnLog(listener("process"));
  const uint64_t routeA = FF_Logger().AddRoute(listener("A"));
  const uint64_t routeB = FF_Logger().AddRoute(listener("B"));
  ASSERT_NE(routeA, routeB);

  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  ff::TCodecContextPtr encoderA(avcodec_alloc_context3(codec));
  ff::TCodecContextPtr copyOfA(avcodec_alloc_context3(codec));
  // The context points to itself through opaque, and a copy keeps that pointer. So copyOfA, which
  // is never attached, still leads to route A.
  encoderA->opaque = encoderA.get();
  copyOfA->opaque = encoderA.get();  // as FFmpeg's encoder threads copy a context
  ff::TCodecContextPtr encoderB(avcodec_alloc_context3(codec));
  FF_Logger().AttachContext(routeA, encoderA.get());
  FF_Logger().AttachContext(routeB, encoderB.get());

  // From a thread of neither run, by context.
  std::thread other([&] {
    av_log(encoderA.get(), AV_LOG_ERROR, "codec of A\n");
    av_log(copyOfA.get(), AV_LOG_ERROR, "thread copy of A\n");
    av_log(encoderB.get(), AV_LOG_ERROR, "codec of B\n");
    av_log(nullptr, AV_LOG_ERROR, "nobody's\n");
  });
  other.join();
  // By thread, and the kit's own messages.
  {
    // Binds this thread to B until the scope ends. "kit for nobody" below comes from the same
    // thread and must no longer reach B.
    const TFFLogThreadRoute bound(routeB);
    av_log(nullptr, AV_LOG_ERROR, "thread of B\n");
    FF_Logger().Emit(0, "kit on B's thread");
  }
  FF_Logger().EmitFor(routeA, 0, "kit for A");
  FF_Logger().Emit(0, "kit for nobody");

  FF_Logger().RemoveRoute(routeA);
  // The context is still alive but its route is gone, so the line falls back to the process-wide
  // listener, which therefore has to be cleared last.
  av_log(encoderA.get(), AV_LOG_ERROR, "after A ended\n");
  FF_Logger().RemoveRoute(routeB);
  FF_Logger().ClearOnLog(processWide);

  auto texts = [&](const std::string& name) {
    std::vector<std::string> list;
    // Cuts FFmpeg's "[name @ address] " prefix, whose address changes from run to run. In "[x]
    // codec" the bracket is at 2, so the text starts at 4; a line without a bracket is kept whole.
    // No lock is needed by now, as the hooks are off and the thread has joined.
    for (const std::string& text : heard[name]) list.push_back(text.substr(text.find(']') == std::string::npos ? 0 : text.find(']') + 2));
    return list;
  };
  EXPECT_EQ(texts("A"), (std::vector<std::string>{"codec of A", "thread copy of A", "kit for A"}));
  EXPECT_EQ(texts("B"), (std::vector<std::string>{"codec of B", "thread of B", "kit on B's thread"}));
  EXPECT_EQ(texts("process"), (std::vector<std::string>{"nobody's", "kit for nobody", "after A ended"}));
}
