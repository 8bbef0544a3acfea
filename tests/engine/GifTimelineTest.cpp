/*
 * Checks how GIF delays, in hundredths of a second, become whole numbers of video frames.
 * TGifTimeline shares out the video frames of one pass, FindSubImageIndex maps a video frame
 * number, counted from 1, back to a GIF frame, and GifVideoFrameCount gives the length of the
 * whole video.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "framvex/video/VideoTypes.h"
#include "GifTimeline.h"

using namespace framvex;

namespace {
std::vector<TFrameTiming> Delays(std::initializer_list<int> delays) {
  std::vector<TFrameTiming> frames;
  // A negative value stands for a zero-size frame; its delay of 10 must not add to the running
  // time.
  for (int d : delays) frames.push_back(TFrameTiming{d >= 0, d < 0 ? 10 : d});
  return frames;
}
}  // namespace

// Frames end at the rounded running time, so the sum always matches the GIF's duration.
TEST(GifTimeline, RoundsTheRunningEndTime) {
  // For 10 10 20 at 25 fps the frames end at 2.5, 5 and 10. Halves round to even, so the ends are
  // 2, 5 and 10 and the shares 2, 3 and 5. Speed 0 behaves as normal speed.
  struct Case {
    const char* name;
    std::vector<TFrameTiming> frames;
    int fps;
    double speed;
    std::vector<int> expected;
  } cases[] = {
      {"10 10 20 at 25", Delays({10, 10, 20}), 25, 0, {2, 3, 5}},
      {"10 10 20 at 25, speed 2", Delays({10, 10, 20}), 25, 2, {1, 1, 3}},
      {"5 cs at 25 keeps 1.25 per frame", Delays({5, 5, 5, 5}), 25, 0, {1, 1, 2, 1}},
      {"3 cs at 25 keeps 0.75 per frame", Delays({3, 3, 3, 3}), 25, 0, {1, 1, 0, 1}},
      {"delay below the minimum is raised", Delays({1, 1}), 100, 0, {2, 2}},
      {"all too short: the first lasts 1", Delays({2}), 10, 0, {1}},
      {"zero-size frames are skipped", Delays({10, -1, 10}), 25, 0, {2, 0, 3}},
      {"speed 0.5 doubles", Delays({10, 10}), 25, 0.5, {5, 5}},
      {"only empty frames", Delays({-1, -1}), 25, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    const TGifTimeline t(c.frames, c.fps, c.speed);
    EXPECT_EQ(t.SubFrameNums(), c.expected) << c.name;
    EXPECT_EQ(t.TotalSubFrames(), std::accumulate(c.expected.begin(), c.expected.end(), int64_t{0})) << c.name;
  }
}

TEST(GifTimeline, LongGifKeepsItsDuration) {
  // 1500 frames of 5 hundredths: 75 s, which is 1875 frames at 25 fps.
  const TGifTimeline t(std::vector<TFrameTiming>(1500, TFrameTiming{true, 5}), 25, 0);
  EXPECT_EQ(t.TotalSubFrames(), 1875);
}

TEST(GifTimeline, FindSubImageIndexWrapsAndSkipsEmptyFrames) {
  // The shares end at 2, 2, 5 and 10, so frame 3 belongs to index 2, and frame 11 wraps round to
  // frame 1.
  const TGifTimeline t(Delays({10, -1, 10, 20}), 25, 0);  // 2, 0, 3, 5 = 10
  struct Case { int64_t frameNo; int index; } cases[] = {
      {1, 0}, {2, 0}, {3, 2}, {5, 2}, {6, 3}, {10, 3}, {11, 0}, {13, 2}, {1000000000001LL, 0}, {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(t.FindSubImageIndex(c.frameNo), c.index) << c.frameNo;
  // The total is 0 here, so there is no pass to wrap by and the index falls back to 0.
  EXPECT_EQ(TGifTimeline(Delays({-1}), 25, 0).FindSubImageIndex(5), 0);
}

TEST(GifTimeline, VideoFrameCount) {
  // Two replays mean three passes, 3 * 9 = 27. A duration replaces the passes and is rounded up:
  // 1.5 s at 25 fps is 37.5, so 38.
  struct Case { const char* name; int64_t total; int64_t duration; int32_t times; int fps; int64_t expected; } cases[] = {
      {"one pass", 9, 0, 0, 25, 9},
      {"two replays", 9, 0, 2, 25, 27},
      {"1.5 s rounds up", 9, Unit_Nano * 3 / 2, 0, 25, 38},
      {"duration wins over replays", 9, 2 * Unit_Nano, 3, 25, 50},
      {"exact duration", 9, 2 * Unit_Nano, 0, 25, 50},
      {"a microsecond more starts a frame", 9, 2 * Unit_Nano + 1, 0, 25, 51},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GifVideoFrameCount(c.total, c.duration, c.times, c.fps), c.expected) << c.name;
}
