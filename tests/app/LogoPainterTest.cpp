// The user's logo on the frames a real run writes: each position of the logo table, clipping,
// and a logo that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestSupport.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "LogoPainter.h"
#include "TestSupport.h"
#include "VideoProbe.h"
#include "graphics/ImageIO.h"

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
  // Pixels are stored as blue, green, red, so the order is reversed here. A fourth byte is
  // ignored, which lets 24-bit and 32-bit images be compared.
  const uint8_t* p = image.ScanLine(y) + x * image.BytesPerPixel();
  return {p[2], p[1], p[0]};
}

// Runs real conversions through a project. A test changes the logo settings on FProj and calls
// Extract, usually once without the logo for reference frames and once with it, then compares the
// two results pixel by pixel.
class LogoPainterTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(FDir.File("lib"));
    FProj = std::make_unique<TGSProj>(FConfig, TRunFolders{FDir.File("temp/"), FDir.File("lib/")});
    // Output then goes to OutputFolder, which the tests choose, and not beside the GIF.
    FProj->UseInputFolder = false;
  }

  // Extracts the GIF as PNG into Folder with the project's current logo settings; returns
  // the written frames in order.
  std::vector<TBitmap> Extract(const std::string& gif, const std::string& folder) {
    // Use a new folder name for each call: every file found in the folder is taken as a frame, so
    // leftovers of an earlier run would be counted too.
    FProj->OutputFolder = FDir.File(folder + "/");
    while (FProj->Tasks.Count() > 0) FProj->Tasks.Delete(0);
    TGSTask& task = FProj->AddFile(gif);
    task.Checked = true;
    task.ImageFormat = framvex::gitPNG;
    apptest::TRecordingTarget target(&FDispatcher.Dispatcher());
    // The painter is made anew for each run, so it follows the settings as they are now. True asks
    // for pictures; the video test below passes false.
    FProj->StartConversion(&target, true, MakeLogoPainter(*FProj), nullptr);
    // Waiting for the error message as well lets a failed run end in a failed check instead of a
    // wait without end.
    FDispatcher.Dispatcher().WaitAndDrain([&] {
      return target.HasMessage(framvex::WM_GIF_FINISH) || target.HasMessage(framvex::WM_GIF_ERROR);
    });
    // The worker was given a pointer to the local target, so it is freed before target goes out of
    // scope, and before the folder is read.
    FProj->FreeWorker();
    EXPECT_FALSE(target.HasMessage(framvex::WM_GIF_ERROR));
    std::vector<TBitmap> frames;
    std::vector<std::string> names;
    // Directory order is unspecified, hence the sort by name below. With the two or three frames
    // used here, that is also the frame order.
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

  // PNG is lossless, so a test can call MakeLogo with the same size again and use the result as
  // the exact expected pixels.
  std::string SaveLogo(int w, int h) {
    const std::string file = FDir.File("logo" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    framvex::SaveGPImage(MakeLogo(w, h), file, framvex::gitPNG, 100);
    return file;
  }

  // Members are destroyed in reverse order: the project goes first, while the dispatcher, the
  // configuration it was built on and the folder still exist. Keep FProj last.
  testsupport::TTempDir FDir;
  TGSConfig FConfig;
  apptest::TDispatcherScope FDispatcher;
  std::unique_ptr<TGSProj> FProj;
};

// Every pixel inside the expected rectangle is the logo's, every other one the plain frame's.
void ExpectLogoAt(const TBitmap& painted, const TBitmap& plain, const TBitmap& logo, int left, int top) {
  ASSERT_EQ(painted.Width(), plain.Width());
  ASSERT_EQ(painted.Height(), plain.Height());
  // Both loops stop at five wrong pixels, so a misplaced logo does not flood the output with one
  // failure per pixel.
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
  // Positions 0 to 3 are the corners, with margins measured from the nearest edges: top right
  // gives x = 64 - 12 - 3 = 49, bottom right gives 320 - 50 - 10 = 260 and 240 - 20 - 5 = 215.
  // Position 4 centres and ignores margins: (64 - 12) / 2 = 26, (48 - 8) / 2 = 20. The unknown
  // position 9 centres as well, and its odd frame size shows rounding down: 53 / 2 = 26, 41 / 2 =
  // 20.
  const TCase cases[] = {
      {"top left", 64, 48, 12, 8, 0, 3, 4, 3, 4},
      {"top right", 64, 48, 12, 8, 1, 3, 4, 49, 4},
      {"bottom left", 64, 48, 12, 8, 2, 3, 4, 3, 36},
      {"bottom right", 320, 240, 50, 20, 3, 10, 5, 260, 215},
      {"center ignores margins", 64, 48, 12, 8, 4, 30, 30, 26, 20},
      {"unknown position is the center", 65, 49, 12, 8, 9, 3, 4, 26, 20},
      {"zero margins in the corner", 64, 48, 12, 8, 3, 0, 0, 52, 40},
  };
  // Numbers the GIFs and output folders, so that no case reads the frames of another.
  int run = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gif = MakeGif("anim" + std::to_string(run) + ".gif", c.frameW, c.frameH, 3);
    FProj->UseLogo = false;
    // The reference passes through the same decoding and saving as the painted frames, so the logo
    // is the only difference left to find.
    const std::vector<TBitmap> plain = Extract(gif, "plain" + std::to_string(run));
    FProj->UseLogo = true;
    FProj->LogoFile = SaveLogo(c.logoW, c.logoH);
    FProj->LogoPos = c.pos;
    FProj->LogoMarginX = c.mx;
    FProj->LogoMarginY = c.my;
    const std::vector<TBitmap> painted = Extract(gif, "logo" + std::to_string(run));
    ++run;
    // Both sizes must be certain before the loop indexes the two vectors together.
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
  // Centring gives negative offsets here: (16 - 40) / 2 = -12 and (12 - 30) / 2 = -9.
  FProj->LogoPos = 4;
  const std::vector<TBitmap> painted = Extract(gif, "out");
  ASSERT_EQ(painted.size(), 2u);
  // Centred: the logo's (12, 9) lands on the frame's (0, 0), so the odd top-left pixel is gone.
  const TBitmap logo = MakeLogo(40, 30);
  // Drawing from the logo's own corner instead would put its odd pixel at the frame's (0, 0) and
  // fail.
  for (const TBitmap& frame : painted) {
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(Rgb(frame, x, y), Rgb(logo, x + 12, y + 9)) << x << "," << y;
  }
}

// A logo that cannot be read refuses the run before it starts, with the reason: a run that
// said "Convert successfully" without the logo would hide what it did not do.
TEST_F(LogoPainterTest, AnUnreadableLogoRefusesTheRunBeforeItStarts) {
  const std::string broken = FDir.File("broken.png"), text = FDir.File("notes.tif");
  testsupport::WriteFileBytes(broken, {0x89, 'P', 'N', 'G', 1, 2, 3});
  testsupport::WriteFileBytes(text, {'I', 'I', '*', 0, 'x'});  // a TIFF's signature and nothing more
  struct Case {
    std::string LogoFile;
    std::string Says;
  } cases[] = {
      {FDir.File("missing.png"), "missing.png"},
      {broken, "broken.png"},
      {text, "notes.tif"},
      {"", "no logo picture is chosen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.LogoFile);
    FProj->UseLogo = true;
    FProj->LogoFile = c.LogoFile;
    const std::string error = testsupport::ErrorOf([&] { MakeLogoPainter(*FProj); });
    EXPECT_EQ(error.rfind("Not converted: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
  }
  FProj->UseLogo = false;
  EXPECT_FALSE(MakeLogoPainter(*FProj)) << "no logo asked for, none read";
}

// A GIF logo is its first frame as a browser shows it, a TIFF logo its picture: both with
// their transparency, so the frame shows through where they are transparent.
TEST_F(LogoPainterTest, GifAndTiffLogosAreDrawnWithTheirTransparency) {
  const std::string gif = MakeGif("anim.gif", 32, 24, 2);
  FProj->UseLogo = false;
  const std::vector<TBitmap> plain = Extract(gif, "plain");
  ASSERT_EQ(plain.size(), 2u);

  // 6 x 4 logos: opaque colour at (1,1)-(3,2) except (2,1), transparent everywhere else.
  const std::string gifLogo = FDir.File("logo.gif");
  testsupport::TGifLayout design;
  design.Width = 6;
  design.Height = 4;
  design.GlobalPalette = testsupport::TestPalette(4);
  testsupport::TGifFrameLayout first = testsupport::SolidFrame(1, 1, 3, 2, 2);
  first.TransparentIndex = 3;
  first.Pixels[1] = 3;
  design.Frames = {first, testsupport::SolidFrame(0, 0, 6, 4, 1)};  // the second frame is not the logo
  testsupport::MakeGif(gifLogo, design);
  const testsupport::TGifColor colour = design.GlobalPalette[2];

  const std::string tiffLogo = FDir.File("logo.tiff");
  TBitmap picture(6, 4, framvex::TPixelFormat::pf32bit);  // all transparent
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 3; ++x)
      if (!(x == 2 && y == 1)) {
        uint8_t* p = picture.ScanLine(y) + x * 4;
        p[0] = colour.B, p[1] = colour.G, p[2] = colour.R, p[3] = 255;
      }
  apptest::WriteRgbaTiff(tiffLogo, picture);

  for (const std::string& logoFile : {gifLogo, tiffLogo}) {
    SCOPED_TRACE(logoFile);
    FProj->UseLogo = true;
    FProj->LogoFile = logoFile;
    FProj->LogoPos = 0;
    FProj->LogoMarginX = 10;
    FProj->LogoMarginY = 5;
    const std::vector<TBitmap> painted = Extract(gif, fs::path(logoFile).extension().string().substr(1));
    ASSERT_EQ(painted.size(), plain.size());
    for (size_t i = 0; i < painted.size(); ++i) {
      for (int y = 0; y < painted[i].Height(); ++y) {
        for (int x = 0; x < painted[i].Width(); ++x) {
          const int lx = x - 10, ly = y - 5;
          const bool opaque = lx >= 1 && lx <= 3 && ly >= 1 && ly <= 2 && !(lx == 2 && ly == 1);
          const std::array<uint8_t, 3> expected = opaque ? std::array<uint8_t, 3>{colour.R, colour.G, colour.B} : Rgb(plain[i], x, y);
          ASSERT_EQ(Rgb(painted[i], x, y), expected) << "frame " << i << " at " << x << "," << y;
        }
      }
    }
  }
}

// Mean colour distance of a square of a decoded RGB24 frame from a colour.
double DistanceFrom(const std::vector<uint8_t>& rgb, int width, int left, int top, int size, std::array<uint8_t, 3> color) {
  // Averages the absolute difference per channel: 0 is an exact match, 255 the largest possible.
  // Rows are packed without padding, and the square must lie inside the frame.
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
  // Keeps the video at the GIF's 64 x 48, on which the sampled positions below depend; the task is
  // recalculated after the mode changes.
  task.SizeMode = smOriginal;
  RecalcTask(task);
  FProj->UseLogo = true;
  FProj->LogoFile = SaveLogo(16, 16);
  FProj->LogoPos = 3;
  FProj->LogoMarginX = 4;
  FProj->LogoMarginY = 4;
  apptest::TRecordingTarget target(&FDispatcher.Dispatcher());
  FProj->StartConversion(&target, false, MakeLogoPainter(*FProj), nullptr);
  FDispatcher.Dispatcher().WaitAndDrain([&] {
    return target.HasMessage(framvex::WM_GIF_FINISH) || target.HasMessage(framvex::WM_GIF_ERROR);
  });
  FProj->FreeWorker();
  ASSERT_FALSE(target.HasMessage(framvex::WM_GIF_ERROR));

  const testsupport::TProbedVideo video = testsupport::ProbeVideo(FProj->OutputFileName(task), true);
  ASSERT_EQ(video.Video.Width, 64);
  // More video frames than the GIF's four means that the loop also checks frames beyond one for
  // each GIF picture.
  ASSERT_GT(video.Frames.size(), 4u);
  const std::array<uint8_t, 3> logoColor{250, 20, 200};
  for (size_t i = 0; i < video.Frames.size(); ++i) {
    SCOPED_TRACE("video frame " + std::to_string(i));
    // The logo covers (44, 28) to (60, 44); its inside, away from the encoder's blurred edges.
    EXPECT_LT(DistanceFrom(video.Frames[i], 64, 47, 31, 10, logoColor), 25);
    // This square, (3, 3) to (13, 13), is well clear of the logo. It must differ strongly, or a
    // frame filled with the logo's colour would pass too.
    EXPECT_GT(DistanceFrom(video.Frames[i], 64, 3, 3, 10, logoColor), 60);
  }
}

}  // namespace
}  // namespace tolbex
