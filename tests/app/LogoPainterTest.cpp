// The user's logo on the frames a real run writes: each position of the logo table, clipping,
// and a logo that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestSupport.h"
#include "framvex/graphics/ImageIO.h"
#include "framvex/util/Log.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "LogoPainter.h"
#include "TestSupport.h"
#include "VideoProbe.h"

namespace tolbex {
namespace {

namespace fs = std::filesystem;
using framvex::TBitmap;

// A logo whose top-left pixel differs from the rest, so a shifted or mirrored drawing shows.
TBitmap MakeLogo(int w, int h) {
  TBitmap logo(w, h, framvex::TPixelFormat::pf32bit);
  logo.Fill(framvex::RGBColor(250, 20, 200));
  logo.FillRect(0, 0, 1, 1, framvex::RGBColor(10, 240, 250));
  return logo;
}

std::array<uint8_t, 3> Rgb(const TBitmap& image, int x, int y) {
  const uint8_t* p = image.ScanLine(y) + x * image.BytesPerPixel();
  return {p[2], p[1], p[0]};
}

class LogoPainterTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(FDir.File("lib"));
    FProj = std::make_unique<TGSProj>(FConfig, TRunFolders{FDir.File("temp/"), FDir.File("lib/")});
    FProj->UseInputFolder = false;
  }

  // Extracts the GIF as PNG into Folder with the project's current logo settings; returns
  // the written frames in order.
  std::vector<TBitmap> Extract(const std::string& gif, const std::string& folder) {
    FProj->OutputFolder = FDir.File(folder + "/");
    while (FProj->Tasks.Count() > 0) FProj->Tasks.Delete(0);
    TGSTask& task = FProj->AddFile(gif);
    task.Checked = true;
    task.ImageFormat = framvex::gitPNG;
    apptest::TRecordingTarget target(&FDispatcher.Dispatcher());
    FProj->StartConversion(&target, true, MakeLogoPainter(*FProj), nullptr);
    FDispatcher.Dispatcher().ServeUntil([&] {
      return target.HasMessage(framvex::WM_GIF_FINISH) || target.HasMessage(framvex::WM_GIF_ERROR);
    });
    FProj->FreeWorker();
    EXPECT_FALSE(target.HasMessage(framvex::WM_GIF_ERROR));
    std::vector<TBitmap> frames;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FProj->OutputFolder)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) frames.push_back(framvex::LoadGPImage(name));
    return frames;
  }

  std::string MakeGif(const std::string& name, int w, int h, int frames) {
    const std::string file = FDir.File(name);
    apptest::WriteAnimatedGif(file, w, h, frames);
    return file;
  }

  std::string SaveLogo(int w, int h) {
    const std::string file = FDir.File("logo" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    framvex::SaveGPImage(MakeLogo(w, h), file, framvex::gitPNG, 100);
    return file;
  }

  testsupport::TTempDir FDir;
  TGSConfig FConfig;
  apptest::TDispatcherScope FDispatcher;
  std::unique_ptr<TGSProj> FProj;
};

// Every pixel inside the expected rectangle is the logo's, every other one the plain frame's.
void ExpectLogoAt(const TBitmap& painted, const TBitmap& plain, const TBitmap& logo, int left, int top) {
  ASSERT_EQ(painted.Width(), plain.Width());
  ASSERT_EQ(painted.Height(), plain.Height());
  int wrong = 0;
  for (int y = 0; y < painted.Height() && wrong < 5; ++y) {
    for (int x = 0; x < painted.Width() && wrong < 5; ++x) {
      const bool inside = x >= left && x < left + logo.Width() && y >= top && y < top + logo.Height();
      const auto expected = inside ? Rgb(logo, x - left, y - top) : Rgb(plain, x, y);
      if (Rgb(painted, x, y) != expected) {
        ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " should be the logo's" : " should be the frame's");
        ++wrong;
      }
    }
  }
}

TEST_F(LogoPainterTest, LogoLandsAtTheTablePositionsOnEveryFrame) {
  struct TCase {
    const char* name;
    int frameW, frameH, logoW, logoH;
    uint8_t pos;
    int mx, my;
    int expectX, expectY;
  };
  const TCase cases[] = {
      {"top left", 64, 48, 12, 8, 0, 3, 4, 3, 4},
      {"top right", 64, 48, 12, 8, 1, 3, 4, 49, 4},
      {"bottom left", 64, 48, 12, 8, 2, 3, 4, 3, 36},
      {"bottom right", 320, 240, 50, 20, 3, 10, 5, 260, 215},
      {"center ignores margins", 64, 48, 12, 8, 4, 30, 30, 26, 20},
      {"unknown position is the center", 65, 49, 12, 8, 9, 3, 4, 26, 20},
      {"zero margins in the corner", 64, 48, 12, 8, 3, 0, 0, 52, 40},
  };
  int run = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gif = MakeGif("anim" + std::to_string(run) + ".gif", c.frameW, c.frameH, 3);
    FProj->UseLogo = false;
    const std::vector<TBitmap> plain = Extract(gif, "plain" + std::to_string(run));
    FProj->UseLogo = true;
    FProj->LogoFile = SaveLogo(c.logoW, c.logoH);
    FProj->LogoPos = c.pos;
    FProj->LogoMarginX = c.mx;
    FProj->LogoMarginY = c.my;
    const std::vector<TBitmap> painted = Extract(gif, "logo" + std::to_string(run));
    ++run;
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(painted.size(), 3u);
    const TBitmap logo = MakeLogo(c.logoW, c.logoH);
    for (size_t i = 0; i < painted.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      ExpectLogoAt(painted[i], plain[i], logo, c.expectX, c.expectY);
    }
  }
}

TEST_F(LogoPainterTest, LogoLargerThanTheFrameIsClippedNotScaled) {
  const std::string gif = MakeGif("small.gif", 16, 12, 2);
  FProj->UseLogo = true;
  FProj->LogoFile = SaveLogo(40, 30);
  FProj->LogoPos = 4;
  const std::vector<TBitmap> painted = Extract(gif, "out");
  ASSERT_EQ(painted.size(), 2u);
  // Centred: the logo's (12, 9) lands on the frame's (0, 0), so the odd top-left pixel is gone.
  const TBitmap logo = MakeLogo(40, 30);
  for (const TBitmap& frame : painted) {
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(Rgb(frame, x, y), Rgb(logo, x + 12, y + 9)) << x << "," << y;
  }
}

TEST_F(LogoPainterTest, UnreadableLogoLeavesTheFramesPlain) {
  const std::string gif = MakeGif("anim.gif", 32, 24, 2);
  FProj->UseLogo = false;
  const std::vector<TBitmap> plain = Extract(gif, "plain");
  const std::string broken = FDir.File("broken.png");
  testsupport::WriteFileBytes(broken, {0x89, 'P', 'N', 'G', 1, 2, 3});
  for (const std::string& logoFile : {FDir.File("missing.png"), broken}) {
    SCOPED_TRACE(logoFile);
    FProj->UseLogo = true;
    FProj->LogoFile = logoFile;
    const std::vector<TBitmap> painted = Extract(gif, fs::path(logoFile).stem().string());
    ASSERT_EQ(painted.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
      EXPECT_TRUE(std::equal(plain[i].Data(), plain[i].Data() + plain[i].Stride() * plain[i].Height(), painted[i].Data()));
  }
}

// The painter tells the log its run was given, also when the program closes its own log
// before the first frame is drawn.
TEST_F(LogoPainterTest, AnUnreadableLogoIsToldToTheRunsLog) {
  FProj->UseLogo = true;
  FProj->LogoFile = FDir.File("missing.png");
  framvex::SetLogObj(std::make_shared<framvex::TLog>(FDir.File("run.log")));
  const framvex::TCustomDrawGIFProc painter = MakeLogoPainter(*FProj);
  framvex::ReleaseLogObj();
  TBitmap frame(8, 8, framvex::TPixelFormat::pf24bit);
  framvex::TGPGraphics graphic(frame);
  painter(graphic, 8, 8, 0, 1);
  const auto bytes = testsupport::ReadFileBytes(FDir.File("run.log"));
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Logo not drawn: "), std::string::npos) << text;
  EXPECT_NE(text.find("missing.png"), std::string::npos) << text;
}

// Mean colour distance of a square of a decoded RGB24 frame from a colour.
double DistanceFrom(const std::vector<uint8_t>& rgb, int width, int left, int top, int size, std::array<uint8_t, 3> color) {
  double sum = 0;
  for (int y = top; y < top + size; ++y)
    for (int x = left; x < left + size; ++x)
      for (int c = 0; c < 3; ++c) sum += std::abs(rgb[(static_cast<size_t>(y) * width + x) * 3 + c] - color[c]);
  return sum / (size * size * 3);
}

TEST_F(LogoPainterTest, EveryVideoFrameCarriesTheLogo) {
  const std::string gif = MakeGif("anim.gif", 64, 48, 4);
  FProj->OutputFolder = FDir.File("video/");
  TGSTask& task = FProj->AddFile(gif);
  task.Checked = true;
  task.SizeMode = smOriginal;
  RecalcTask(task);
  FProj->UseLogo = true;
  FProj->LogoFile = SaveLogo(16, 16);
  FProj->LogoPos = 3;
  FProj->LogoMarginX = 4;
  FProj->LogoMarginY = 4;
  apptest::TRecordingTarget target(&FDispatcher.Dispatcher());
  FProj->StartConversion(&target, false, MakeLogoPainter(*FProj), nullptr);
  FDispatcher.Dispatcher().ServeUntil([&] {
    return target.HasMessage(framvex::WM_GIF_FINISH) || target.HasMessage(framvex::WM_GIF_ERROR);
  });
  FProj->FreeWorker();
  ASSERT_FALSE(target.HasMessage(framvex::WM_GIF_ERROR));

  const testsupport::TProbedVideo video = testsupport::ProbeVideo(FProj->OutputFileName(task), true);
  ASSERT_EQ(video.Video.Width, 64);
  ASSERT_GT(video.Frames.size(), 4u);
  const std::array<uint8_t, 3> logoColor{250, 20, 200};
  for (size_t i = 0; i < video.Frames.size(); ++i) {
    SCOPED_TRACE("video frame " + std::to_string(i));
    // The logo covers (44, 28) to (60, 44); its inside, away from the encoder's blurred edges.
    EXPECT_LT(DistanceFrom(video.Frames[i], 64, 47, 31, 10, logoColor), 25);
    EXPECT_GT(DistanceFrom(video.Frames[i], 64, 3, 3, 10, logoColor), 60);
  }
}

TEST(LogoPainter, NoPainterWithoutUseLogo) {
  TGSConfig config;
  TGSProj project(config, TRunFolders{"/tmp/", "/tmp/"});
  project.LogoFile = "/nonexistent.png";
  EXPECT_FALSE(MakeLogoPainter(project));
  project.UseLogo = true;
  EXPECT_TRUE(MakeLogoPainter(project));
}

}  // namespace
}  // namespace tolbex
