// Two runs in one process at once: FFmpeg's log callback is process-wide, yet each run's
// errors reach that run only.
#include <gtest/gtest.h>

#include <latch>
#include <memory>

extern "C" {
#include <libavutil/log.h>
}

#include "EngineTestSupport.h"
#include "framvex/ConvertThread.h"
#include "framvex/util/MainThreadDispatcher.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

TEST(ConcurrentRuns, EachRunSeesOnlyItsOwnErrors) {
  struct Case {
    const char* name;
    bool aFails;
    bool bFails;
  } cases[] = {{"both fail", true, true}, {"only the first fails", true, false}, {"only the second fails", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    MakeGif(dir.File("a.gif"), SolidAnimation(32, 24, 4, 10, 1));
    // Both runs are set up (and listening) before either logs anything.
    std::latch bothDrawing(2);
    auto runConfig = [&](TRecordingTarget& target, bool fails, const char* fault) {
      TConfigFlagV config;
      config.Handle = &target;
      config.TempDir = dir.File("temp/");
      // A small clip's frames are drawn again for each encoding that measures its bytes.
      auto arrived = std::make_shared<bool>(false);
      config.CustomDraw = [&bothDrawing, arrived, fails, fault](TGPGraphics&, int, int, int frame, int) {
        if (frame == 0 && !*arrived) {
          *arrived = true;
          bothDrawing.arrive_and_wait();
        }
        // What an encoder on this run's thread would report.
        if (frame == 2 && fails) av_log(nullptr, AV_LOG_ERROR, "%s\n", fault);
      };
      return config;
    };
    TRecordingTarget targetA, targetB;
    TQueueDispatcher dispatcher;
    const TMainThreadDispatcherScope installed(&dispatcher);
    TConvertThreadV runA({VideoTask(dir.File("a.gif"), dir.File("a.avi"))}, runConfig(targetA, c.aFails, "fault of run A"));
    TConvertThreadV runB({VideoTask(dir.File("a.gif"), dir.File("b.avi"))}, runConfig(targetB, c.bFails, "fault of run B"));
    runA.Start();
    runB.Start();
    const TRunOutcome a = runA.WaitForEnd();
    const TRunOutcome b = runB.WaitForEnd();
    EXPECT_EQ(a.Result, c.aFails ? TRunResult::rrFailed : TRunResult::rrSucceeded);
    EXPECT_EQ(a.ErrorText, c.aFails ? "fault of run A" : "");
    EXPECT_EQ(b.Result, c.bFails ? TRunResult::rrFailed : TRunResult::rrSucceeded);
    EXPECT_EQ(b.ErrorText, c.bFails ? "fault of run B" : "");
    // A run that heard nothing made its whole video.
    if (!c.aFails) {
      EXPECT_EQ(ProbeVideo(dir.File("a.avi"), false).FrameCount, 10);
    }
    if (!c.bFails) {
      EXPECT_EQ(ProbeVideo(dir.File("b.avi"), false).FrameCount, 10);
    }
  }
}
