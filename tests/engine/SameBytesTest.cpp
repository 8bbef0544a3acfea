// The same input and settings give the same AVI, byte for byte: alone, inside a --jobs batch
// beside other conversions, and with the process limited to fewer cores. And pictures too
// large for FFmpeg's mpeg4 to copy two or three slices of convert on any number of cores.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <random>

#include "CliProcess.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace testsupport;

namespace {

// The CPUs the process may use now, in order.
std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

// Runs the client on the first Cores of the allowed CPUs (0: all of them). The child takes the
// calling thread's affinity with it through fork and exec.
int RunOnCores(size_t cores, const std::vector<std::string>& args, std::string* text) {
  const std::vector<int> cpus = AllowedCpus();
  cpu_set_t all, few;
  CPU_ZERO(&all);
  CPU_ZERO(&few);
  for (size_t i = 0; i < cpus.size(); ++i) {
    CPU_SET(cpus[i], &all);
    if (cores == 0 || i < cores) CPU_SET(cpus[i], &few);
  }
  EXPECT_EQ(sched_setaffinity(0, sizeof few, &few), 0);
  const int status = RunClient(args, text);
  EXPECT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  return status;
}

// Noise that moves: every slice of every frame has something to code, so a different slice
// split shows in the bytes.
TGifLayout MovingNoise(int width, int height, int frames, unsigned seed) {
  TGifLayout design;
  design.Width = width;
  design.Height = height;
  design.GlobalPalette = TestPalette(256);
  std::mt19937 random(seed);
  std::vector<uint8_t> noise(static_cast<size_t>(width) * height * 2);
  for (uint8_t& pixel : noise) pixel = static_cast<uint8_t>(random() % 200);
  for (int f = 0; f < frames; ++f) {
    TGifFrameLayout frame = SolidFrame(0, 0, width, height, 0, 8);
    for (int y = 0; y < height; ++y)
      std::copy_n(noise.begin() + static_cast<ptrdiff_t>(y + 3 * f) * width, width, frame.Pixels.begin() + y * width);
    design.Frames.push_back(std::move(frame));
  }
  return design;
}

// One colour and a small patch that moves: a common optimised GIF, tiny on disk.
TGifLayout FlatWithPatch(int width, int height, int frames) {
  TGifLayout design;
  design.Width = width;
  design.Height = height;
  design.GlobalPalette = TestPalette(8);
  design.Frames.push_back(SolidFrame(0, 0, width, height, 1, 10));
  for (int f = 1; f < frames; ++f) design.Frames.push_back(SolidFrame(40 * f, 30 * f, 64, 48, 2 + f % 4, 10));
  return design;
}

bool HasPartOrLockFiles(const std::string& folder) {
  for (const std::string& name : FolderNames(folder))
    if (name.find(".part") != std::string::npos || name.find(".lock") != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(SameBytes, AloneInABatchAndOnFewerCores) {
  TTempDir dir;
  MakeGif(dir.File("anim.gif"), MovingNoise(640, 480, 6, 1));
  const std::vector<std::string> rate = {"--bitrate", "900000"};
  auto convert = [&](size_t cores, std::vector<std::string> args) {
    args.insert(args.begin(), rate.begin(), rate.end());
    std::string text;
    EXPECT_EQ(RunOnCores(cores, args, &text), 0) << text;
  };

  convert(0, {dir.File("anim.gif"), dir.File("alone.avi")});
  const std::vector<uint8_t> alone = ReadFileBytes(dir.File("alone.avi"));
  ASSERT_FALSE(alone.empty());

  // Last of a batch, so that it starts while three others are encoding.
  std::vector<std::string> batch = {"--jobs", "4"};
  for (int i = 0; i < 6; ++i) {
    const std::string other = dir.File("other" + std::to_string(i) + ".gif");
    MakeGif(other, MovingNoise(320, 240, 40, 10 + i));
    batch.push_back(other);
  }
  batch.push_back(dir.File("anim.gif"));
  batch.push_back(dir.File("batch/"));
  convert(0, batch);
  EXPECT_TRUE(ReadFileBytes(dir.File("batch/anim.avi")) == alone) << "inside a --jobs 4 batch";

  const size_t available = AllowedCpus().size();
  for (size_t cores : {size_t{1}, size_t{2}, size_t{3}}) {
    if (cores >= available) continue;
    const std::string out = dir.File("cores" + std::to_string(cores) + ".avi");
    convert(cores, {dir.File("anim.gif"), out});
    EXPECT_TRUE(ReadFileBytes(out) == alone) << "on " << cores << " of " << available << " cores";
  }
  const TProbedVideo video = ProbeVideo(dir.File("alone.avi"), false);
  EXPECT_EQ(video.Video.Width, 640);
  EXPECT_GT(video.FrameCount, 0);
}

// FFmpeg's mpeg4 aborted the process ("Assertion length <= put_bits_left(pb) failed") when it
// got 2 slices from about 5400 rows at this width, or 3 at 8188: on 2 and 3 cores.
TEST(SameBytes, LargeFlatPicturesConvertOnAnyCores) {
  struct Case {
    int Width, Height;
    size_t Cores;
  } cases[] = {{8188, 6600, 2}, {8188, 8188, 3}};
  const size_t available = AllowedCpus().size();
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.Width) + "x" + std::to_string(c.Height);
    SCOPED_TRACE(size + " on " + std::to_string(c.Cores) + " cores");
    TTempDir dir;
    MakeGif(dir.File("flat.gif"), FlatWithPatch(c.Width, c.Height, 3));
    std::string text;
    ASSERT_EQ(RunOnCores(std::min(c.Cores, available), {"--bitrate", "2000000", dir.File("flat.gif"), dir.File("flat.avi")}, &text), 0)
        << text;
    EXPECT_FALSE(HasPartOrLockFiles(dir.Path())) << text;
    const TProbedVideo video = ProbeVideo(dir.File("flat.avi"), false);
    EXPECT_EQ(video.Video.Width, c.Width);
    EXPECT_EQ(video.Video.Height, c.Height);
    EXPECT_GT(video.FrameCount, 2);
  }
}
