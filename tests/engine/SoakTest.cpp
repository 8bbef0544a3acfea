// Hundreds of runs in one process, as the program makes them over a day: the worker, its
// messages and the dispatcher, mixing GIFs, stills, picture series, music and cancels. Nothing
// may accumulate: open files stay as they were and memory stops growing after the first runs.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

#include "EngineTestSupport.h"
#include "framvex/ConvertThread.h"
#include "framvex/graphics/ImageIO.h"
#include "framvex/util/MainThreadDispatcher.h"
#include "TestSupport.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

int OpenFileCount() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
  }
  return count;
}

int64_t ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Cancels its run at the first progress message, as a user pressing Cancel at once.
class TCancellingTarget : public IMessageTarget {
public:
  TConvertThreadV* Worker = nullptr;
  bool CancelAtFirstProgress = false;
  void Post(const TMessage& message) override {
    if (CancelAtFirstProgress && message.Msg == WM_GIF_PROGRESS && Worker != nullptr) Worker->Cancel();
  }
};

enum class TKind { GifVideo, StillVideo, GifSeries, MusicVideo, CancelledVideo, CancelledSeries };

TRunResult RunOnce(TKind kind, const TTempDir& dir) {
  TConvertFlagV task;
  TConfigFlagV config;
  config.TempDir = dir.File("temp/");
  const bool series = kind == TKind::GifSeries || kind == TKind::CancelledSeries;
  if (series) {
    task.InputFile = dir.File("anim.gif");
    task.OutputPath = dir.File("frames/");
    task.ImageFormat = gitPNG;
    task.ImagePrefix = "anim_";
    config.Mode = cmImageSerial;
  } else {
    task = VideoTask(dir.File(kind == TKind::StillVideo ? "still.png" : "anim.gif"), dir.File("out.avi"));
    if (kind == TKind::MusicVideo) task.AudioFile = dir.File("tone.wav");
  }
  TCancellingTarget target;
  target.CancelAtFirstProgress = kind == TKind::CancelledVideo || kind == TKind::CancelledSeries;
  config.Handle = &target;
  TQueueDispatcher dispatcher;
  const TMainThreadDispatcherScope installed(&dispatcher);
  auto worker = std::make_unique<TConvertThreadV>(std::vector<TConvertFlagV>{task}, config);
  target.Worker = worker.get();
  worker->Start();
  const TRunOutcome outcome = worker->WaitForEnd();
  worker.reset();
  return outcome.Result;
}

}  // namespace

TEST(Soak, FiveHundredMixedRunsLeaveNoFilesOpenAndMemoryFlat) {
  TTempDir dir;
  TGifLayout design = SolidAnimation(48, 32, 12, 4, 0);
  MakeGif(dir.File("anim.gif"), design);
  TBitmap still(40, 30, TPixelFormat::pf24bit);
  SaveGPImage(still, dir.File("still.png"), gitPNG, 90);
  MakeWav(dir.File("tone.wav"), 0.5);

  const TKind kinds[] = {TKind::GifVideo, TKind::StillVideo, TKind::GifSeries,
                         TKind::MusicVideo, TKind::CancelledVideo, TKind::CancelledSeries};
  constexpr int kRuns = 500;
  constexpr int kWarmUp = 60;  // allocator pools and the libraries' one-time tables settle
  int filesAfterWarmUp = 0;
  int64_t memoryAfterWarmUp = 0;
  for (int i = 0; i < kRuns; ++i) {
    const TKind kind = kinds[i % std::size(kinds)];
    const TRunResult result = RunOnce(kind, dir);
    const bool cancelled = kind == TKind::CancelledVideo || kind == TKind::CancelledSeries;
    ASSERT_EQ(result, cancelled ? TRunResult::rrCancelled : TRunResult::rrSucceeded) << "run " << i;
    if (i + 1 == kWarmUp) {
      filesAfterWarmUp = OpenFileCount();
      memoryAfterWarmUp = ResidentKiB();
    }
  }
  const int files = OpenFileCount();
  const int64_t memory = ResidentKiB();
  std::printf("soak: %d runs; open files %d after %d runs, %d at the end; resident %lld KiB after %d runs, %lld KiB at the end\n",
              kRuns, filesAfterWarmUp, kWarmUp, files, static_cast<long long>(memoryAfterWarmUp), kWarmUp,
              static_cast<long long>(memory));
  EXPECT_EQ(files, filesAfterWarmUp);
  // A leak of one frame per run would add several MiB over 440 runs; the bound leaves room for
  // the allocator's own fluctuation. AddressSanitizer holds freed memory back on purpose, so
  // there its leak check at exit is the measure instead.
  if (!kAddressSanitizer) {
    EXPECT_LT(memory - memoryAfterWarmUp, 8 * 1024);
  }
  // Nothing of the runs stays in the temporary folder.
  std::vector<std::string> left;
  if (DIR* temp = ::opendir(dir.File("temp").c_str())) {
    while (const dirent* entry = ::readdir(temp))
      if (entry->d_name[0] != '.' || (std::string(entry->d_name) != "." && std::string(entry->d_name) != ".."))
        left.emplace_back(entry->d_name);
    ::closedir(temp);
  }
  EXPECT_EQ(left, std::vector<std::string>{});
}
