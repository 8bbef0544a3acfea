/*
 * Checks the sums behind running several conversions within a memory budget: reading a size from
 * text, admitting a task, and estimating what a task needs at its peak. The estimates are compared
 * with each other rather than with exact figures, so they may be tuned freely. The exception is an
 * unreadable input, which must give the base of 64 MiB.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "MemoryBudget.h"
#include "TestSupport.h"

using namespace framvex;
using namespace testsupport;

TEST(MemoryBudget, SizesAreReadAsPeopleWriteThem) {
  // A number without a unit counts in M, so "4096" means 4096 * M, and "1.5G" is 1.5 * 1024 = 1536
  // * M. Refused text gives -1; 63M is refused while 65536K, which is 64 * M, is accepted.
  constexpr int64_t M = int64_t{1} << 20;
  struct TCase {
    const char* Text;
    int64_t Bytes;
  } cases[] = {
      {"8G", 8192 * M}, {"8g", 8192 * M},   {"8GB", 8192 * M}, {"1.5G", 1536 * M}, {"512M", 512 * M},
      {"65536K", 64 * M}, {"4096", 4096 * M}, {"1T", 1024 * 1024 * M},
      {"63M", -1}, {"0", -1}, {"-8G", -1}, {"+8G", -1}, {"8X", -1}, {"G", -1}, {"", -1}, {"nan", -1},
      {"inf", -1}, {"8 G", -1}, {"2048P", -1},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseMemorySize(c.Text), c.Bytes) << c.Text;
}

TEST(MemoryBudget, TheFirstTaskAlwaysStartsTheOthersWhileTheyFit) {
  EXPECT_TRUE(FitsMemoryBudget(0, 0, int64_t{100} << 30, int64_t{1} << 30));  // alone, however large
  // 400 in use plus 600 asked is exactly the budget of 1000 and fits; 601 makes 1001 and does not.
  EXPECT_TRUE(FitsMemoryBudget(400, 1, 600, 1000));
  EXPECT_FALSE(FitsMemoryBudget(400, 1, 601, 1000));
  EXPECT_GT(DefaultMemoryBudget(), int64_t{64} << 20);
}

TEST(MemoryBudget, TheEstimateGrowsWithThePictureAndTheVideoSize) {
  TTempDir dir;
  MakeGif(dir.File("small.gif"), SolidAnimation(64, 64, 2, 10, 1));
  MakeGif(dir.File("large.gif"), SolidAnimation(1024, 1024, 2, 10, 1));
  const TConvertFlagV small = enginetest::VideoTask(dir.File("small.gif"), dir.File("s.avi"));
  TConvertFlagV large = enginetest::VideoTask(dir.File("large.gif"), dir.File("l.avi"));
  large.KeepOriginalSize = true;
  const int64_t largeVideo = EstimatedPeakBytes(large, cmVideo);
  EXPECT_GT(largeVideo, EstimatedPeakBytes(small, cmVideo) + (int64_t{30} << 20));
  // A smaller video of the same picture needs less; a series has no encoder.
  large.KeepOriginalSize = false;
  large.VideoConfig.Width = large.VideoConfig.Height = 256;
  EXPECT_LT(EstimatedPeakBytes(large, cmVideo), largeVideo);
  EXPECT_GT(EstimatedPeakBytes(large, cmImageSerial), EstimatedPeakBytes(small, cmImageSerial));
  // An input that cannot be read fails at its start: only the base is planned for.
  EXPECT_EQ(EstimatedPeakBytes(enginetest::VideoTask(dir.File("missing.gif"), dir.File("m.avi")), cmVideo),
            int64_t{64} << 20);
}
