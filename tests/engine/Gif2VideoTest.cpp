#include <gtest/gtest.h>

#include <filesystem>

#include "EngineTestSupport.h"
#include "framvex/util/Errors.h"
#include "framvex/util/Rounding.h"
#include "Gif2Video.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

namespace {

struct TConverted {
  TProbedVideo Video;
  int64_t ExpectedFrames = 0;
  int OutWidth = 0, OutHeight = 0;
};

TConverted Convert(const TConvertFlagV& task, const TConfigFlagV& config) {
  TGif2Video conv(task, config);
  conv.ConvertToVideo();
  EXPECT_EQ(conv.ErrorText(), "") << task.InputFile;
  TConverted c;
  c.ExpectedFrames = conv.VideoFrameCount();
  c.OutWidth = conv.OutWidth();
  c.OutHeight = conv.OutHeight();
  c.Video = ProbeVideo(task.OutputPath, true);
  return c;
}

}  // namespace

// The decoded video shows the composed frames, at the right moments, for real GIFs that use
// every composition feature. Compared on luma: 4:2:0 video halves the colour resolution, which
// on the hard palette edges of tiny pictures costs ~10 dB of RGB PSNR without any fault. At a
// generous bit rate luma stays above 30 dB everywhere; a wrongly composed frame (disposal
// ignored: hundreds of pixels off) drops far below, and each changed frame must be clearly
// nearer to its own reference than to the previous one, which pins the timing.
TEST(Gif2Video, CorpusGifsBecomeTheirComposedFrames) {
  if (CorpusDir().empty()) GTEST_SKIP() << "GIF corpus folder absent";
  struct Case { const char* file; const char* shows; } cases[] = {
      {"dokuwiki_throbber.gif", "disposal 2, offset frames"},
      {"gdk-pixbuf-tests_dispose-restore-previous.gif", "disposal 3"},
      {"pillow_dispose_bgnd_transparency.gif", "transparency with disposal 2, scaling 38x32"},
      {"gdk-pixbuf-tests_high-color.gif", "local palettes"},
      {"golang-1.19-src_video-001.interlaced.gif", "interlace, odd size 150x103"},
      {"libjs-jquery-colorbox_loading.gif", "interlaced frame among others, disposal 2"},
      {"calipers-gif_500x308.gif", "offset frames on a large screen"},
      {"pidgin-themes_yahoo_cry.gif", "delays of 1 hundredth"},
  };
  TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.shows);
    const std::string input = CorpusDir() + "/" + c.file;
    TConvertFlagV task = VideoTask(input, dir.File(std::string(c.file) + ".avi"));
    TConfigFlagV config;
    config.TempDir = dir.Path();
    const TConverted out = Convert(task, config);
    EXPECT_EQ(out.Video.FormatName, "avi");
    EXPECT_EQ(out.Video.Video.CodecName, "mpeg4");
    EXPECT_EQ(out.Video.FrameCount, out.ExpectedFrames);
    EXPECT_EQ(out.Video.Video.FpsNum * 1.0 / out.Video.Video.FpsDen, 25.0);
    EXPECT_EQ(out.Video.Video.Width % 4, 0);
    EXPECT_EQ(out.Video.Video.Height % 4, 0);
    int w = 0, h = 0;
    {
      TGIFImage gif;
      gif.LoadFromFile(input);
      w = gif.Width();
      h = gif.Height();
    }
    EXPECT_EQ(out.Video.Video.Width, RoundUp4(w));
    EXPECT_EQ(out.Video.Video.Height, RoundUp4(h));
    const auto reference = ReferenceFrames(input, task, out.OutWidth, out.OutHeight, out.ExpectedFrames);
    ASSERT_EQ(out.Video.Frames.size(), reference.size());
    double worst = 99, sum = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
      const double psnr = PsnrLuma(out.Video.Frames[i], reference[i]);
      worst = std::min(worst, psnr);
      sum += psnr;
      // Where the picture changes, the decoded frame must be nearer to its own frame than to
      // the one before: a frame shown early or late, or composed wrongly, fails here.
      if (i > 0 && PsnrLuma(reference[i], reference[i - 1]) < 40) {
        EXPECT_GT(psnr, PsnrLuma(out.Video.Frames[i], reference[i - 1]) + 1) << "frame " << i;
      }
    }
    EXPECT_GT(worst, 30.0);
    EXPECT_GT(sum / static_cast<double>(reference.size()), 28.0);
  }
}

TEST(Gif2Video, TimingAndSizeOfSyntheticGif) {
  TTempDir dir;
  TGifLayout design;
  design.Width = 101;
  design.Height = 50;
  design.GlobalPalette = TestPalette(8);
  design.Frames = {SolidFrame(0, 0, 101, 50, 2, 10), SolidFrame(0, 0, 101, 50, 3, 10), SolidFrame(0, 0, 101, 50, 4, 20)};
  MakeGif(dir.File("a.gif"), design);
  struct Case { const char* name; double speed; int32_t times; int64_t duration; bool keep; int w, h; int64_t frames; int outW, outH; } cases[] = {
      {"own size rounded up", 0, 0, 0, true, 0, 0, 10, 104, 52},
      {"requested size ignored when keeping", 0, 0, 0, true, 320, 240, 10, 104, 52},
      {"requested size", 0, 0, 0, false, 63, 33, 10, 64, 36},
      {"two replays", 0, 2, 0, true, 0, 0, 30, 104, 52},
      {"1.5 seconds", 0, 0, Unit_Nano * 3 / 2, true, 0, 0, 38, 104, 52},
      {"speed 2", 2, 0, 0, true, 0, 0, 5, 104, 52},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TConvertFlagV task = VideoTask(dir.File("a.gif"), dir.File("a.avi"));
    task.Speed = c.speed;
    task.LoopTimes = c.times;
    task.LoopDuration = c.duration;
    task.KeepOriginalSize = c.keep;
    task.VideoConfig.Width = c.w;
    task.VideoConfig.Height = c.h;
    TConfigFlagV config;
    config.TempDir = dir.Path();
    const TConverted out = Convert(task, config);
    EXPECT_EQ(out.Video.FrameCount, c.frames);
    EXPECT_EQ(out.Video.Video.Width, c.outW);
    EXPECT_EQ(out.Video.Video.Height, c.outH);
    const auto reference = ReferenceFrames(dir.File("a.gif"), task, out.OutWidth, out.OutHeight, out.ExpectedFrames);
    ASSERT_EQ(out.Video.Frames.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) EXPECT_GT(Psnr(out.Video.Frames[i], reference[i]), 30.0) << i;
  }
}

TEST(Gif2Video, ProgressRunsToHundredAndTaskDoneIsPosted) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SolidAnimation(16, 16, 8, 4, 0));
  TRecordingTarget target;
  TConfigFlagV config;
  config.Handle = &target;
  config.TempDir = dir.Path();
  TGif2Video conv(VideoTask(dir.File("a.gif"), dir.File("a.avi")), config);
  conv.ConvertToVideo();
  ASSERT_EQ(conv.ErrorText(), "");
  conv.PostSuccessMessage();
  const auto progress = target.Of(WM_GIF_PROGRESS);
  ASSERT_FALSE(progress.empty());
  int64_t last = -1;
  for (const auto& [w, l] : progress) {
    EXPECT_EQ(w, 0x10000u);
    EXPECT_GE(l, last);
    last = l;
  }
  EXPECT_EQ(last, 100);
  EXPECT_EQ(target.Of(WM_GIF_DONE), (std::vector<std::pair<uint64_t, int64_t>>{{1, 0}}));
}
