#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FramePipeline.h"

using namespace framvex;

// The producer draws only what changed: each frame adds one luma row of its number. Whatever
// the number of frames made ahead (fewer for large frames), every frame the encoder takes must
// hold all the rows drawn up to it and nothing later.
TEST(FramePipeline, EveryFrameKeepsWhatTheFramesBeforeItDrewWhateverTheDepth) {
  constexpr int kWidth = 16, kHeight = 12, kFrames = 10;
  const size_t frameBytes = kWidth * kHeight * 3 / 2;
  struct TCase {
    const char* Name;
    int Depth;
    size_t MaxAheadBytes;
  } cases[] = {
      {"three ahead", 3, size_t{1} << 20},
      {"two ahead", 3, frameBytes * 2},
      {"one: too large for more", 3, frameBytes / 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFramePipeline pipeline(
        kWidth, kHeight, kFrames,
        [](const TYUVPlanes& target, int64_t frameNo) {
          std::memset(target.Data[0] + (frameNo - 1) * target.Linesize[0], static_cast<int>(frameNo), kWidth);
        },
        c.Depth, c.MaxAheadBytes);
    std::vector<uint8_t> y(kWidth * kHeight), u(kWidth * kHeight / 4), v(kWidth * kHeight / 4);
    TYUVPlanes target;
    target.Data[0] = y.data();
    target.Data[1] = u.data();
    target.Data[2] = v.data();
    target.Linesize[0] = kWidth;
    target.Linesize[1] = target.Linesize[2] = kWidth / 2;
    target.Width = kWidth;
    target.Height = kHeight;
    for (int n = 1; n <= kFrames; ++n) {
      pipeline.Take(n, target);
      for (int row = 0; row < kHeight; ++row) {
        const int expected = row < n ? row + 1 : 0;
        EXPECT_EQ(y[static_cast<size_t>(row) * kWidth], expected) << "frame " << n << " row " << row;
        EXPECT_EQ(y[static_cast<size_t>(row) * kWidth + kWidth - 1], expected) << "frame " << n << " row " << row;
      }
    }
  }
}
