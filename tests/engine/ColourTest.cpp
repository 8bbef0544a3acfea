// Colours of the video: decoded with FFmpeg, a flat area keeps the GIF's colour, and on real
// GIFs our file is as good as what FFmpeg's own encoder makes of exactly converted frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "Bt601Reference.h"
#include "EngineTestSupport.h"
#include "framvex/graphics/ImageIO.h"
#include "Gif2Video.h"
#include "Image2Video.h"
#include "ReferenceEncoder.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

namespace {

constexpr int kTile = 32;
constexpr int kColumns = 4;
constexpr int kRows = 3;

// Primaries, the range's ends, a middle grey and colours with no round values.
const std::vector<TGifColor>& TileColours() {
  static const std::vector<TGifColor> colours = {
      {255, 255, 255}, {0, 0, 0},      {128, 128, 128}, {255, 0, 0},    {0, 255, 0},   {0, 0, 255},
      {200, 120, 40},  {17, 240, 99},  {90, 30, 160},   {250, 250, 5},  {1, 2, 3},     {129, 77, 201},
  };
  return colours;
}

// Tile I of the grid shows colour (I + Shift) % 12.
TGifFrameLayout TileFrame(int shift, int delayCs) {
  TGifFrameLayout frame = SolidFrame(0, 0, kTile * kColumns, kTile * kRows, 0, delayCs);
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x)
      frame.Pixels[static_cast<size_t>(y) * frame.Width + x] =
          static_cast<uint8_t>((y / kTile * kColumns + x / kTile + shift) % TileColours().size());
  return frame;
}

// Worst channel difference from its tile's colour over the middle of each tile of a decoded
// RGB24 frame, whose size may differ from the GIF's. Tile I shows colour (I + Shift[row]) % 12.
std::vector<int> TileErrors(const std::vector<uint8_t>& rgb, int width, int height, const std::array<int, kRows>& shift,
                            std::string& worstPlace) {
  std::vector<int> errors(kColumns * kRows, 0);
  int worst = -1;
  const double sx = static_cast<double>(width) / (kTile * kColumns), sy = static_cast<double>(height) / (kTile * kRows);
  for (int tile = 0; tile < kColumns * kRows; ++tile) {
    const TGifColor c = TileColours()[(tile + shift[tile / kColumns]) % TileColours().size()];
    const int cx = static_cast<int>(std::lround((tile % kColumns + 0.5) * kTile * sx));
    const int cy = static_cast<int>(std::lround((tile / kColumns + 0.5) * kTile * sy));
    for (int y = cy - 8; y < cy + 8; ++y)
      for (int x = cx - 8; x < cx + 8; ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        const int error = std::max({std::abs(p[0] - c.R), std::abs(p[1] - c.G), std::abs(p[2] - c.B)});
        errors[static_cast<size_t>(tile)] = std::max(errors[static_cast<size_t>(tile)], error);
        if (error > worst) {
          worst = error;
          worstPlace = "tile " + std::to_string(tile) + " (" + std::to_string(c.R) + "," + std::to_string(c.G) + "," +
                       std::to_string(c.B) + ") decoded as (" + std::to_string(p[0]) + "," + std::to_string(p[1]) +
                       "," + std::to_string(p[2]) + ")";
        }
      }
  }
  return errors;
}

}  // namespace

// Each way a frame reaches the encoder: composed GIF frames (the second repaints only the
// middle row of tiles, so only its rows are converted again), frames that go through the
// painter, frames scaled to another size, and a still picture.
TEST(Colour, FlatColoursDecodeWithinTwoLevels) {
  TTempDir dir;
  TGifLayout design;
  design.Width = kTile * kColumns;
  design.Height = kTile * kRows;
  design.GlobalPalette = TileColours();
  design.Frames = {TileFrame(0, 20), TileFrame(5, 20)};
  // The second frame covers only the middle row of tiles.
  TGifFrameLayout& band = design.Frames[1];
  band.Pixels.erase(band.Pixels.begin(), band.Pixels.begin() + static_cast<ptrdiff_t>(kTile) * band.Width);
  band.Pixels.resize(static_cast<size_t>(kTile) * band.Width);
  band.Top = kTile;
  band.Height = kTile;
  MakeGif(dir.File("tiles.gif"), design);
  {
    TBitmap still(design.Width, design.Height, TPixelFormat::pf24bit);
    for (int tile = 0; tile < kColumns * kRows; ++tile) {
      const TGifColor c = TileColours()[tile];
      still.FillRect(tile % kColumns * kTile, tile / kColumns * kTile, kTile, kTile, RGBColor(c.R, c.G, c.B));
    }
    SaveGPImage(still, dir.File("tiles.bmp"), gitBMP, 100);
  }

  enum class TSource { tsGif, tsStill };
  struct TCase {
    const char* Name;
    TSource Source;
    bool Painter;
    int Width, Height;  // 0: the picture's own size
  } cases[] = {
      {"composed frames", TSource::tsGif, false, 0, 0},
      {"through the painter", TSource::tsGif, true, 0, 0},
      {"scaled", TSource::tsGif, false, 200, 152},
      {"scaled through the painter", TSource::tsGif, true, 200, 152},
      {"still picture", TSource::tsStill, false, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool gif = c.Source == TSource::tsGif;
    TConvertFlagV task = VideoTask(dir.File(gif ? "tiles.gif" : "tiles.bmp"), dir.File(std::string(c.Name) + ".avi"));
    task.KeepOriginalSize = c.Width == 0;
    task.VideoConfig.Width = c.Width;
    task.VideoConfig.Height = c.Height;
    task.LoopDuration = gif ? 0 : Unit_Nano / 5;
    TConfigFlagV config;
    config.TempDir = dir.Path();
    if (c.Painter) config.CustomDraw = [](TGPGraphics&, int, int, int, int) {};
    std::unique_ptr<TBaseImage2Video> converter;
    if (gif) {
      converter = std::make_unique<TGif2Video>(task, config);
    } else {
      converter = std::make_unique<TImage2Video>(task, config);
    }
    converter->ConvertToVideo();
    ASSERT_EQ(converter->ErrorText(), "");
    const TProbedVideo video = ProbeVideo(task.OutputPath, true);
    ASSERT_EQ(video.Frames.size(), gif ? 10u : 5u);
    // The last frame of each GIF frame's stretch, when the encoder has settled; the second
    // GIF frame changed only the middle row of tiles.
    struct TCheck {
      size_t Index;
      std::array<int, kRows> Shift;
    };
    const std::vector<TCheck> checks = gif ? std::vector<TCheck>{{4, {0, 0, 0}}, {9, {0, 5, 0}}}
                                           : std::vector<TCheck>{{4, {0, 0, 0}}};
    for (const TCheck& check : checks) {
      std::string where;
      const std::vector<int> errors =
          TileErrors(video.Frames[check.Index], video.Video.Width, video.Video.Height, check.Shift, where);
      EXPECT_LE(*std::max_element(errors.begin(), errors.end()), 2) << "frame " << check.Index << ": " << where;
      // Tile 0 shows white in every frame checked.
      EXPECT_EQ(errors[0], 0) << "frame " << check.Index << ": white must stay (255, 255, 255)";
    }
  }
}

namespace {
double MeanPsnr(const std::vector<std::vector<uint8_t>>& decoded, const std::vector<std::vector<uint8_t>>& reference) {
  double sum = 0;
  for (size_t i = 0; i < reference.size(); ++i) sum += Psnr(decoded[i], reference[i]);
  return sum / static_cast<double>(reference.size());
}
}  // namespace

// Same frames, same encoder, same bit rate: what is left between the two files is how the
// frames became YUV. A conversion a level off costs several dB on GIFs' flat areas.
TEST(Colour, CorpusGifsMatchTheEncoderFedExactFrames) {
  if (CorpusDir().empty()) GTEST_SKIP() << "GIF corpus folder absent";
  constexpr int64_t kBitrateBps = 2000000;
  const char* files[] = {"pillow_chi.gif", "gifler_nyan.gif", "calipers-gif_500x308.gif",
                         "animated-gif-detector_example.gif"};
  TTempDir dir;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const std::string input = CorpusDir() + "/" + file;
    TConvertFlagV task = VideoTask(input, dir.File(std::string(file) + ".avi"));
    task.VideoConfig.VideoBitrate = kBitrateBps;
    TConfigFlagV config;
    config.TempDir = dir.Path();
    TGif2Video converter(task, config);
    converter.ConvertToVideo();
    ASSERT_EQ(converter.ErrorText(), "");
    const auto reference =
        ReferenceFrames(input, task, converter.OutWidth(), converter.OutHeight(), converter.VideoFrameCount());
    std::vector<TYuvFrame> exact;
    for (const auto& rgb : reference) exact.push_back(ExactYuv420(rgb, converter.OutWidth(), converter.OutHeight()));
    const std::string theirsFile = dir.File(std::string(file) + ".reference.avi");
    EncodeMpeg4Avi(theirsFile, exact, task.VideoConfig.FPS, kBitrateBps);

    const TProbedVideo ours = ProbeVideo(task.OutputPath, true);
    const TProbedVideo theirs = ProbeVideo(theirsFile, true);
    ASSERT_EQ(ours.Frames.size(), reference.size());
    ASSERT_EQ(theirs.Frames.size(), reference.size());
    const double oursDb = MeanPsnr(ours.Frames, reference), theirsDb = MeanPsnr(theirs.Frames, reference);
    EXPECT_GE(oursDb, theirsDb - 1.0) << "ours " << oursDb << " dB, the encoder on exact frames " << theirsDb << " dB";
  }
}
