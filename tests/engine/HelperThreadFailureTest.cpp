// A failure on any helper thread of a conversion (GIF frames decoded ahead, video frames made
// ahead of the encoder, image files encoded and written) becomes the task's failure message.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "EngineTestSupport.h"
#include "framvex/ConvertThread.h"
#include "framvex/util/MainThreadDispatcher.h"
#include "TestSupport.h"
#include "util/ThreadPool.h"
#include "util/ThreadPoolFaultHook.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

namespace {

// Makes the first job of one pool fail as an allocation or another error would.
class TInjectedFault {
public:
  TInjectedFault(std::string pool, bool allocation) {
    SetPoolFaultHook([this, pool, allocation](const std::string& name) {
      if (name != pool || FCount++ != 0) return;
      {
        std::lock_guard guard(FLock);
        FFired = true;
      }
      FChanged.notify_all();
      if (allocation) throw std::bad_alloc();
      throw std::runtime_error("disk on fire");
    });
  }
  ~TInjectedFault() { SetPoolFaultHook(nullptr); }
  TInjectedFault(const TInjectedFault&) = delete;
  TInjectedFault& operator=(const TInjectedFault&) = delete;
  // Frames decoded ahead are only a head start: the worker decodes a frame itself when no
  // helper has begun it. Waiting here makes sure a helper's job runs (and fails).
  void WaitUntilFired() {
    std::unique_lock guard(FLock);
    FChanged.wait_for(guard, std::chrono::seconds(10), [this] { return FFired; });
  }

private:
  std::atomic<int> FCount{0};
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FFired = false;
};

}  // namespace

TEST(HelperThreadFailure, BecomesTheTasksFailureMessage) {
  struct Case {
    const char* name;
    const char* pool;
    TConvertMode mode;
    bool allocation;
    bool decodingAhead;
    const char* expected;
  } cases[] = {
      {"GIF decoding ahead, out of memory", "GIF decoding", cmVideo, true, true, "Not enough memory to convert"},
      {"frame pipeline, out of memory", "frame pipeline", cmVideo, true, false, "Not enough memory to convert"},
      {"frame pipeline, other error", "frame pipeline", cmVideo, false, false, "disk on fire"},
      {"image writer, out of memory", "image writer", cmImageSerial, true, false, "Not enough memory to convert"},
      {"image writer, other error", "image writer", cmImageSerial, false, false, "disk on fire"},
      {"GIF decoding ahead for images", "GIF decoding", cmImageSerial, true, true, "Not enough memory to convert"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    MakeGif(dir.File("a.gif"), SolidAnimation(32, 24, 6, 12, 2));
    TConvertFlagV task = VideoTask(dir.File("a.gif"), c.mode == cmVideo ? dir.File("out/a.avi") : dir.File("out/"));
    task.ImagePrefix = "a_";
    TRecordingTarget target;
    TConfigFlagV config;
    config.Handle = &target;
    config.TempDir = dir.File("temp/");
    config.Mode = c.mode;
    TRunOutcome outcome;
    {
      TInjectedFault fault(c.pool, c.allocation);
      // The painter runs on the worker after the first frame was composed; by then the frames
      // after it are queued for the helpers. (With a painter the video takes no frame pipeline.)
      if (c.decodingAhead) {
        config.CustomDraw = [&fault](TGPGraphics&, int, int, int frame, int) {
          if (frame == 0) fault.WaitUntilFired();
        };
      }
      TQueueDispatcher dispatcher;
      const TMainThreadDispatcherScope installed(&dispatcher);
      TConvertThreadV worker({task}, config);
      worker.Start();
      outcome = worker.WaitForEnd();
    }
    EXPECT_EQ(outcome.Result, TRunResult::rrFailed);
    EXPECT_EQ(outcome.Failed, 1);
    EXPECT_NE(outcome.ErrorText.find(c.expected), std::string::npos) << outcome.ErrorText;
    const auto messages = target.Messages();
    ASSERT_FALSE(messages.empty());
    const TRunMessage last(messages.back());
    EXPECT_EQ(last.Kind(), TRunMessageKind::rmFailure);
    EXPECT_FALSE(last.IsCancel());
    EXPECT_EQ(last.FailureText(), outcome.ErrorText);
    EXPECT_TRUE(target.Of(WM_GIF_DONE).empty());
    if (c.mode == cmVideo) {
      // Neither the video nor its hidden work file is left.
      std::vector<std::string> left;
      for (const auto& entry : std::filesystem::directory_iterator(dir.File("out"))) left.push_back(entry.path().string());
      EXPECT_TRUE(left.empty()) << left.front();
    }
  }
}
