/*
 * Checks the conversion of one still picture into a video or a one-image series. The tests write
 * source files whose pixels are known, run TImage2Video in the calling thread through Convert,
 * then read the output back and compare it with the expected picture. Video frames are judged by
 * their PSNR because the encoding is lossy, while PNG and BMP images made from lossless sources
 * must match exactly. The tests also look at the folders afterwards, so that a stray work file or
 * a damaged older output is noticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "EngineTestSupport.h"
#include "framvex/graphics/ImageIO.h"
#include "framvex/util/Errors.h"
#include "framvex/video/VideoTypes.h"
#include "Image2Video.h"
#include "ImageTestSupport.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace framvex;
using namespace testsupport;
using namespace imagetest;
using namespace enginetest;

namespace {

// The still pictures of the tests, each with the picture it holds (32-bit, straight alpha).
struct TSource {
  const char* Name;
  std::string File;
  // Kept at four bytes per pixel for opaque sources too, because the tests read it at x * 4 and
  // take byte 3 as alpha.
  TBitmap Picture;
};

TBitmap Opaque(const TBitmap& picture) { return ChangeBitmapPixelFormat(picture, TPixelFormat::pf32bit); }

// Writes five files built from two gradients and one ramp. The JPEG entry holds the gradient as it
// was before encoding, so a comparison with it must allow for the loss.
std::vector<TSource> MakeSources(const TTempDir& dir, int width, int height) {
  std::vector<TSource> sources;
  const TBitmap plain = Gradient(width, height, false);
  const TBitmap alpha = Gradient(width, height, true);
  SaveGPImage(plain, dir.File("plain.bmp"), gitBMP, 0);
  sources.push_back({"BMP 24-bit", dir.File("plain.bmp"), Opaque(plain)});
  testsupport::WriteFileBytes(dir.File("alpha.bmp"), Bmp32BitAlpha(alpha));
  sources.push_back({"BMP 32-bit with alpha", dir.File("alpha.bmp"), alpha});
  // A palette ramp across each row.
  std::vector<TColor> palette;
  // Red rises with the index while green falls from 255 to 128, so a wrong palette index shows up
  // as a wrong colour.
  for (int i = 0; i < 256; ++i) palette.push_back(RGBColor(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i / 2), 90));
  std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
  TBitmap ramp(width, height, TPixelFormat::pf32bit);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Spreads the indices over the row: at width 64, x = 0 gives 0, x = 32 gives 129 and x = 63
      // gives 255. The max keeps a width of 1 from dividing by zero.
      const uint8_t index = static_cast<uint8_t>(255 * x / std::max(1, width - 1));
      indices[static_cast<size_t>(y) * width + x] = index;
      uint8_t* p = ramp.ScanLine(y) + x * 4;
      // The expected picture is built by hand in the order blue, green, red, alpha, without the
      // BMP reader that is under test.
      p[0] = ColorB(palette[index]);
      p[1] = ColorG(palette[index]);
      p[2] = ColorR(palette[index]);
      p[3] = 255;
    }
  }
  testsupport::WriteFileBytes(dir.File("palette.bmp"), Bmp8Bit(width, height, indices, palette));
  sources.push_back({"BMP 8-bit palette", dir.File("palette.bmp"), ramp});
  SaveGPImage(plain, dir.File("photo.jpg"), gitJPEG, 95);
  sources.push_back({"JPEG", dir.File("photo.jpg"), Opaque(plain)});
  SaveGPImage(alpha, dir.File("alpha.png"), gitPNG, 0);
  sources.push_back({"PNG with alpha", dir.File("alpha.png"), alpha});
  return sources;
}

// Converts in the caller's thread; "" on success, else the error text.
std::string Convert(TImage2Video& conv, TConvertMode mode) {
  try {
    if (mode == cmVideo) {
      conv.ConvertToVideo();
      // An error can arrive in two ways, as this text after a normal return or as an
      // EFramvexError, and both end up as the returned string. Exceptions of other types pass
      // through and fail the test.
      return conv.ErrorText();
    }
    conv.ConvertToImageSerial();
    return "";
  } catch (const EFramvexError& e) {
    return e.what();
  }
}

// Gives the largest difference of a single colour channel. Each bitmap is stepped by its own pixel
// size, so a 24-bit frame can be compared with a 32-bit picture; alpha is left out. The loops
// follow the size of a, so b must be at least as large.
int MaxDifference(const TBitmap& a, const TBitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(a.ScanLine(y)[x * a.BytesPerPixel() + c] - b.ScanLine(y)[x * b.BytesPerPixel() + c]));
  return worst;
}

// mpeg4 at 4 Mbit/s keeps these small smooth pictures at about 39 dB (4:2:0 chroma costs most
// of it); a picture drawn wrongly (alpha ignored, blended over the wrong colour, stretched
// wrongly) falls far below.
constexpr double kMinPsnr = 33.0;

}  // namespace

TEST(Image2Video, StillPicturesBecomeVideosOfThemselves) {
  TTempDir dir;
  for (const TSource& source : MakeSources(dir, 64, 48)) {
    // Without a duration the video holds a single frame; 2 s give 50 frames, which is 25 a second.
    for (int64_t duration : {int64_t{0}, Unit_Nano * 2}) {
      SCOPED_TRACE(std::string(source.Name) + (duration ? ", 2 s" : ", no duration"));
      TConvertFlagV task = VideoTask(source.File, dir.File("still.avi"));
      task.LoopDuration = duration;
      TConfigFlagV config;
      config.TempDir = dir.Path();
      TImage2Video conv(task, config);
      ASSERT_EQ(Convert(conv, cmVideo), "");
      const TProbedVideo video = ProbeVideo(dir.File("still.avi"), true);
      EXPECT_EQ(video.FormatName, "avi");
      EXPECT_EQ(video.Video.Width, 64);
      EXPECT_EQ(video.Video.Height, 48);
      EXPECT_EQ(video.FrameCount, duration ? 50 : 1);
      ASSERT_EQ(video.Frames.size(), static_cast<size_t>(video.FrameCount));
      // The video frames are compared as plain RGB, so the expected picture is the source blended
      // over black.
      const auto expected = ToRgb24(OverBackground(source.Picture, RGBColor(0, 0, 0)));
      for (size_t i = 0; i < video.Frames.size(); ++i) EXPECT_GT(Psnr(video.Frames[i], expected), kMinPsnr) << "frame " << i;
      // Removed so that the next round cannot read this result by mistake, and so that the final
      // listing holds only the sources.
      std::filesystem::remove(dir.File("still.avi"));
    }
  }
  // Nothing but the sources: no work file left beside the video.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"alpha.bmp", "alpha.png", "palette.bmp", "photo.jpg", "plain.bmp"}));
}

TEST(Image2Video, SidesAreRoundedUpToFourAndThePictureStretched) {
  TTempDir dir;
  SaveGPImage(Gradient(101, 75, false), dir.File("odd.png"), gitPNG, 0);
  // Sides go up to the next multiple of 4: 101 becomes 104, 75 becomes 76 and 33 becomes 36, while
  // 200 x 100 stays as it is. With keep set, the requested 320 x 240 must have no effect.
  struct Case { const char* name; bool keep; int width, height; int outWidth, outHeight; } cases[] = {
      {"own size 101 x 75", true, 320, 240, 104, 76},
      {"requested 63 x 33", false, 63, 33, 64, 36},
      {"requested 200 x 100", false, 200, 100, 200, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TConvertFlagV task = VideoTask(dir.File("odd.png"), dir.File("odd.avi"));
    task.KeepOriginalSize = c.keep;
    task.VideoConfig.Width = c.width;
    task.VideoConfig.Height = c.height;
    TConfigFlagV config;
    config.TempDir = dir.Path();
    TImage2Video conv(task, config);
    ASSERT_EQ(Convert(conv, cmVideo), "");
    const TProbedVideo video = ProbeVideo(dir.File("odd.avi"), true);
    EXPECT_EQ(video.Video.Width, c.outWidth);
    EXPECT_EQ(video.Video.Height, c.outHeight);
    ASSERT_EQ(video.Frames.size(), 1u);
    // The same ramps over the whole frame: what the stretched picture shows.
    EXPECT_GT(Psnr(video.Frames[0], ToRgb24(Gradient(c.outWidth, c.outHeight, false))), kMinPsnr);
  }
}

// Every frame is drawn on the same fresh background, so half-transparent pixels look the same
// in the last frame as in the first. A painter makes every frame be drawn anew.
TEST(Image2Video, HalfTransparentPictureIsTheSameInEveryFrame) {
  TTempDir dir;
  const TBitmap picture = Gradient(32, 24, true);
  SaveGPImage(picture, dir.File("half.png"), gitPNG, 0);
  // The near-black 9, 9, 9 is there to be ignored: with autoBack on, the background must be pure
  // black whatever BackColor holds.
  struct Case { const char* name; bool autoBack; TColor back; bool painter; } cases[] = {
      {"black background", true, RGBColor(9, 9, 9), false},
      {"black background, painter", true, RGBColor(9, 9, 9), true},
      {"chosen background, painter", false, RGBColor(0, 0, 255), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TConvertFlagV task = VideoTask(dir.File("half.png"), dir.File("half.avi"));
    task.LoopDuration = Unit_Nano * 2;
    task.AutoBackColor = c.autoBack;
    task.BackColor = c.back;
    TConfigFlagV config;
    config.TempDir = dir.Path();
    struct Call { int w, h, frame, count; bool operator==(const Call&) const = default; };
    std::vector<Call> calls;
    if (c.painter) config.CustomDraw = [&](TGPGraphics&, int w, int h, int frame, int count) { calls.push_back({w, h, frame, count}); };
    TImage2Video conv(task, config);
    ASSERT_EQ(Convert(conv, cmVideo), "");
    const TBitmap expected = OverBackground(picture, c.autoBack ? RGBColor(0, 0, 0) : c.back);
    if (c.painter) {
      // Each encoding draws every frame in order: a small clip is encoded again to keep its rate.
      ASSERT_FALSE(calls.empty());
      ASSERT_EQ(calls.size() % 50, 0u);
      // The painter gets frame numbers from 0 to 49, starting over with each encoding, whereas
      // FFDrawFrame below counts from 1 to 50.
      for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i], (Call{32, 24, static_cast<int>(i % 50), 50}));
    }
    // Drawn again and again into one bitmap that starts white.
    TBitmap frame(conv.OutWidth(), conv.OutHeight(), TPixelFormat::pf24bit);
    // White differs from both backgrounds used here, so a draw that blended over the old content
    // instead of a fresh background would leave the half-transparent pixels too light.
    frame.Fill(RGBColor(255, 255, 255));
    for (int n : {1, 2, 3, 50}) {
      ASSERT_EQ(conv.FFDrawFrame(frame, n), 0);
      // One level of difference is allowed for rounding in the blending. A build-up over repeated
      // draws would go beyond it.
      EXPECT_LE(MaxDifference(frame, expected), 1) << "frame " << n;
    }
    // The clip has 50 frames, so number 51 lies past the end and gives -1 instead of a picture.
    EXPECT_EQ(conv.FFDrawFrame(frame, 51), -1);

    const TProbedVideo video = ProbeVideo(dir.File("half.avi"), true);
    ASSERT_EQ(video.Frames.size(), 50u);
    for (size_t i = 0; i < video.Frames.size(); ++i) {
      EXPECT_GT(Psnr(video.Frames[i], ToRgb24(expected)), kMinPsnr) << "frame " << i;
      // The limit is stricter than the one against the source, since the frames share the same
      // source and chroma loss and should differ from one another very little.
      EXPECT_GT(Psnr(video.Frames[i], video.Frames[0]), 40.0) << "frame " << i;
    }
  }
}

TEST(Image2Video, ImageSeriesWritesOneImage) {
  TTempDir dir;
  const std::vector<TSource> sources = MakeSources(dir, 20, 12);
  for (const TSource& source : sources) {
    for (TGPImageType format : {gitPNG, gitBMP, gitJPEG}) {
      SCOPED_TRACE(std::string(source.Name) + " to " + std::to_string(format));
      // A new folder for each source and format, so the listing below can hold only the image of
      // this round.
      TTempDir out;
      TRecordingTarget target;
      TConfigFlagV config;
      config.Handle = &target;
      config.Mode = cmImageSerial;
      TImage2Video conv(SeriesTask(source.File, out.File("photos/"), format, "photo_"), config);
      ASSERT_EQ(Convert(conv, cmImageSerial), "");
      // One image needs one digit, so the number is 1 without leading zeros.
      const std::string name = format == gitPNG ? "photo_1.png" : format == gitBMP ? "photo_1.bmp" : "photo_1.jpg";
      EXPECT_EQ(FolderNames(out.File("photos")), std::vector<std::string>{name});
      const TBitmap image = LoadGPImage(out.File("photos/" + name));
      ASSERT_EQ(image.Width(), 20);
      ASSERT_EQ(image.Height(), 12);
      // Loss can come from either side: a JPEG source already differs from the gradient it was
      // made from, even when it is written out as PNG.
      const bool lossy = format == gitJPEG || std::string(source.Name) == "JPEG";
      // Where the source is opaque the image shows it; PNG keeps the source's alpha.
      int worst = 0;
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
          const uint8_t* want = source.Picture.ScanLine(y) + x * 4;
          const uint8_t* got = image.ScanLine(y) + x * 4;
          if (format == gitPNG) {
            EXPECT_EQ(got[3], want[3]) << x << "," << y;
          }
          // BMP and JPEG cannot hold alpha, so a half-transparent pixel takes on some of the
          // background there and its colour is not comparable with the source.
          if (want[3] != 255) continue;
          for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(got[ch] - want[ch]));
        }
      }
      EXPECT_LE(worst, lossy ? 24 : 0);
      // The single image is the whole of the work, so the only progress message says 100.
      EXPECT_EQ(target.Of(WM_GIF_PROGRESS), (std::vector<std::pair<uint64_t, int64_t>>{{0x10000u, 100}}));
      EXPECT_EQ(target.Of(WM_GIF_DONE), (std::vector<std::pair<uint64_t, int64_t>>{{1u, 0}}));
    }
  }
}

TEST(Image2Video, PainterDrawsOnTheSingleImage) {
  TTempDir dir;
  SaveGPImage(Gradient(16, 8, true), dir.File("a.png"), gitPNG, 0);
  struct Call { int w, h, frame, count; bool operator==(const Call&) const = default; };
  std::vector<Call> calls;
  TConfigFlagV config;
  config.Mode = cmImageSerial;
  config.CustomDraw = [&](TGPGraphics& g, int w, int h, int frame, int count) {
    calls.push_back({w, h, frame, count});
    g.FillRect(0, 0, 4, 4, RGBColor(255, 0, 0));
  };
  TImage2Video conv(SeriesTask(dir.File("a.png"), dir.File("out/"), gitPNG, "a_"), config);
  ASSERT_EQ(Convert(conv, cmImageSerial), "");
  // The painter sees frame 0 of 1, although the file it ends up in is numbered 1.
  EXPECT_EQ(calls, (std::vector<Call>{{16, 8, 0, 1}}));
  const TBitmap image = LoadGPImage(dir.File("out/a_1.png"));
  // Row 2 runs through the painted square, which covers rows and columns 0 to 3.
  const uint8_t* painted = image.ScanLine(2);
  EXPECT_EQ(RGBColor(painted[2], painted[1], painted[0]), RGBColor(255, 0, 0));
  EXPECT_EQ(painted[3], 255);  // opaque paint over a fully transparent column
  // Column 4 of row 7 lies outside the square, so its alpha must still be that of the source.
  EXPECT_EQ(image.ScanLine(7)[4 * 4 + 3], Gradient(16, 8, true).ScanLine(7)[4 * 4 + 3]);
}

// A picture that cannot be read ends the conversion with a text that names the file and says
// what is wrong with it; the output that was there stays, and nothing is added.
TEST(Image2Video, BadPicturesFailClearlyAndTouchNothing) {
  TTempDir dir;
  SaveGPImage(Gradient(64, 48, false), dir.File("good.png"), gitPNG, 0);
  SaveGPImage(Gradient(64, 48, false), dir.File("good.jpg"), gitJPEG, 90);
  const auto png = ReadFileBytes(dir.File("good.png"));
  const auto jpeg = ReadFileBytes(dir.File("good.jpg"));
  TTempDir in;
  // The name says PNG but the content does not, so the expected message depends on the type being
  // judged by content.
  testsupport::WriteFileBytes(in.File("text.png"), std::vector<uint8_t>(300, 'x'));
  // Half a file still begins like a real picture. It must therefore be reported as not whole, and
  // not as an unknown type.
  testsupport::WriteFileBytes(in.File("cut.png"), std::vector<uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
  testsupport::WriteFileBytes(in.File("cut.jpg"), std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)));
  struct Case { const char* name; std::string file; const char* words; } cases[] = {
      {"content is not a picture", in.File("text.png"), "is not a BMP, JPEG or PNG picture"},
      {"PNG cut short", in.File("cut.png"), "is not a whole PNG picture"},
      {"JPEG cut short", in.File("cut.jpg"), "is not a whole JPEG picture"},
  };
  // Stands in for the output of an earlier run. Opening the target for writing before the source
  // has been read would destroy it.
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  for (const auto& c : cases) {
    for (TConvertMode mode : {cmVideo, cmImageSerial}) {
      SCOPED_TRACE(std::string(c.name) + (mode == cmVideo ? ", video" : ", image series"));
      TTempDir out;
      testsupport::WriteFileBytes(out.File("out.avi"), old);
      testsupport::WriteFileBytes(out.File("b_1.png"), old);
      TConvertFlagV task = mode == cmVideo ? VideoTask(c.file, out.File("out.avi")) : SeriesTask(c.file, out.Path(), gitPNG, "b_");
      TConfigFlagV config;
      // The work folder is the output folder here, so a forgotten work file would appear in the
      // listing below.
      config.TempDir = out.Path();
      config.Mode = mode;
      TImage2Video conv(task, config);
      const std::string error = Convert(conv, mode);
      EXPECT_NE(error.find(c.words), std::string::npos) << error;
      EXPECT_NE(error.find(c.file), std::string::npos) << error;
      EXPECT_EQ(out.List(), (std::vector<std::string>{"b_1.png", "out.avi"}));
      EXPECT_EQ(ReadFileBytes(out.File("out.avi")), old);
      EXPECT_EQ(ReadFileBytes(out.File("b_1.png")), old);
    }
  }
  // The folder of the sources must be unchanged too, after six failed runs over three files.
  EXPECT_EQ(in.List(), (std::vector<std::string>{"cut.jpg", "cut.png", "text.png"}));
}
