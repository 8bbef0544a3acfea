/*
 * Converts GIFs with a music file and checks the merged audio, the progress messages and the files
 * left behind. One test merges a short tone, looped and played once; the other offers a named pipe
 * and expects an error before any progress is posted. Both keep the temporary folder apart from
 * the output folder, so each can be listed by itself.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "EngineTestSupport.h"
#include "Gif2Video.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

TEST(Gif2VideoMusic, MusicIsMergedLoopedAndTheTemporaryVideoGoes) {
  TTempDir dir, temp;
  MakeGif(dir.File("a.gif"), SolidAnimation(32, 32, 6, 50, 0));  // 3 seconds
  MakeWav(dir.File("tone.wav"), 0.7);

  // The video lasts 6 * 0.5 = 3 seconds, or 75 frames at 25 fps. The 0.7 second tone needs a
  // fifth, partial pass to fill it; the ranges allow 0.1 second either way.
  struct Case { const char* name; bool loop; double minAudio; double maxAudio; } cases[] = {
      {"looped to the video's length", true, 2.9, 3.1},
      {"played once", false, 0.6, 0.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordingTarget target;
    TConvertFlagV task = VideoTask(dir.File("a.gif"), dir.File("a.avi"));
    task.AudioFile = dir.File("tone.wav");
    task.LoopAudio = c.loop;
    TConfigFlagV config;
    config.TempDir = temp.Path();
    config.Handle = &target;
    {
      // The inner scope destroys the converter before the video is probed and the folders are
      // listed.
      TGif2Video conv(task, config);
      conv.ConvertToVideo();
      ASSERT_EQ(conv.ErrorText(), "");
    }
    const TProbedVideo v = ProbeVideo(dir.File("a.avi"), false);
    EXPECT_EQ(v.FrameCount, 75);
    ASSERT_TRUE(v.Audio.Present);
    EXPECT_EQ(v.Audio.CodecName, "mp3");
    EXPECT_EQ(v.Audio.SampleRate, 44100);
    EXPECT_EQ(v.Audio.Channels, 2);
    EXPECT_GE(v.Audio.DurationSeconds, c.minAudio);
    EXPECT_LE(v.Audio.DurationSeconds, c.maxAudio);
    EXPECT_TRUE(temp.List().empty());
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.avi", "a.gif", "tone.wav"}));
    // Encoding fills the first half of the bar, the merge the second.
    const auto progress = target.Of(WM_GIF_PROGRESS);
    ASSERT_FALSE(progress.empty());
    int64_t last = -1;
    // Values of exactly 50 or 100 do not count, since only one strictly between them shows
    // progress during the merge itself.
    bool sawMiddle = false;
    for (const auto& [w, l] : progress) {
      EXPECT_GE(l, last);
      last = l;
      sawMiddle = sawMiddle || (l > 50 && l < 100);
    }
    EXPECT_EQ(last, 100);
    EXPECT_TRUE(sawMiddle);
  }
}

// A named pipe as the music used to be waited on after the whole video was encoded, deaf to
// the cancel, and its part files stayed when the process was killed there. It is refused
// before anything is written.
TEST(Gif2VideoMusic, MusicThatIsANamedPipeIsRefusedBeforeEncoding) {
  TTempDir dir, temp;
  MakeGif(dir.File("a.gif"), SolidAnimation(16, 16, 2, 10, 0));
  MakeWav(temp.File("tone.wav"), 0.1);
  const std::vector<uint8_t> wav = ReadFileBytes(temp.File("tone.wav"));
  // The pipe offers real WAV bytes, so only its file type can be at fault. The source file goes so
  // that the temporary folder starts out empty.
  std::remove(temp.File("tone.wav").c_str());
  TFifoFeeder feeder(dir.File("music.wav"), wav);
  TRecordingTarget target;
  TConvertFlagV task = VideoTask(dir.File("a.gif"), dir.File("a.avi"));
  task.AudioFile = dir.File("music.wav");
  TConfigFlagV config;
  config.TempDir = temp.Path();
  config.Handle = &target;
  TGif2Video conv(task, config);
  EXPECT_EQ(ErrorOf([&] { conv.ConvertToVideo(); }),
            "The music file \"" + dir.File("music.wav") + "\" cannot be opened: it is a named pipe, not a file");
  EXPECT_FALSE(feeder.WasOpened());
  EXPECT_TRUE(target.Of(WM_GIF_PROGRESS).empty());
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.gif", "music.wav"}));
  EXPECT_TRUE(temp.List().empty());
}
