// One truth of composition over the real GIFs: the preview, the image series and the compositor
// agree on every frame, and the series agrees with ImageMagick's coalesced frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "framvex/GifCompositor.h"
#include "framvex/GifPreview.h"
#include "framvex/graphics/ImageIO.h"
#include "framvex/util/Errors.h"
#include "ImageTestSupport.h"
#include "TestSupport.h"

using namespace framvex;
using namespace testsupport;
using namespace imagetest;

namespace {

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string FrameName(int index, int count) {
  const std::string number = std::to_string(index + 1);
  const size_t digits = std::to_string(count).size();
  return "f_" + std::string(digits - number.size(), '0') + number + ".png";
}

// Writes the GIF's PNG series into Folder; "" or the error text.
std::string WriteSeries(const std::string& gifFile, const std::string& folder) {
  return RunGifSeries(SeriesTask(gifFile, folder, gitPNG, "f_"));
}

// "" when every pixel opaque in Reference is opaque in Ours with the same RGB; else how many
// differ and the first of them.
std::string OpaqueDifference(const TBitmap& ours, const TBitmap& reference) {
  if (ours.Width() != reference.Width() || ours.Height() != reference.Height())
    return "size " + std::to_string(ours.Width()) + "x" + std::to_string(ours.Height()) + " vs " +
           std::to_string(reference.Width()) + "x" + std::to_string(reference.Height());
  int differing = 0;
  std::string first;
  for (int y = 0; y < ours.Height(); ++y) {
    for (int x = 0; x < ours.Width(); ++x) {
      const uint8_t* r = reference.ScanLine(y) + x * 4;
      const uint8_t* o = ours.ScanLine(y) + x * 4;
      if (r[3] != 255) continue;
      if (o[3] == 255 && o[0] == r[0] && o[1] == r[1] && o[2] == r[2]) continue;
      if (differing++ == 0)
        first = "(" + std::to_string(x) + "," + std::to_string(y) + ") ours BGRA " + std::to_string(o[0]) + "," +
                std::to_string(o[1]) + "," + std::to_string(o[2]) + "," + std::to_string(o[3]) + " reference BGR " +
                std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]);
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels, first at " + first;
}

// Every frame: the preview, the PNG of the series and the compositor's picture.
void CheckOneTruth(const std::string& file) {
  TTempDir out;
  const std::string folder = out.File("series/");
  TGIFImage gif;
  try {
    gif.LoadFromFile(file);
  } catch (const EFramvexError&) {
    // A file the decoder refuses fails the series with a text naming it, and writes nothing.
    const std::string error = WriteSeries(file, folder);
    EXPECT_NE(error.find(BaseName(file)), std::string::npos) << error;
    EXPECT_TRUE(!std::filesystem::exists(folder) || FolderNames(folder).empty());
    return;
  }
  ASSERT_EQ(WriteSeries(file, folder), "");
  const TColor background = gif.GetBackgroundColorEx();
  TGifCompositor comp(gif, background);
  std::vector<std::string> expectedNames;
  for (int i = 0; i < gif.Count(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    comp.ComposeTo(i);
    const auto preview = MakeSubImagePreviewBmp(gif, i, background);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(RgbDifference(*preview, comp.Picture()), "");
    if (gif.GetImage(i).Bounds().Empty()) continue;  // such frames write no file
    expectedNames.push_back(FrameName(i, gif.Count()));
    const TBitmap png = LoadGPImage(folder + expectedNames.back());
    ASSERT_EQ(RgbDifference(png, comp.Picture(), &comp.Mask()), "");
    for (int y = 0; y < png.Height(); ++y)
      for (int x = 0; x < png.Width(); ++x)
        ASSERT_EQ(png.ScanLine(y)[x * 4 + 3], comp.Mask().ScanLine(y)[x] ? 0 : 255) << x << "," << y;
  }
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(FolderNames(folder), expectedNames);
}

// ImageMagick composes independently of our code. Where its pixel is opaque, ours must be opaque
// with the same colour; where it leaves a pixel transparent we may show the background colour.
void CompareWithImageMagick(const std::string& file) {
  TGIFImage gif;
  gif.LoadFromFile(file);
  TTempDir out;
  ASSERT_EQ(WriteSeries(file, out.File("ours/")), "");
  std::filesystem::create_directories(out.File("im"));
  std::string log;
  ASSERT_EQ(RunCommand("convert '" + file + "' -coalesce 'PNG32:" + out.File("im/%04d.png") + "'", &log), 0) << log;
  const std::vector<std::string> reference = FolderNames(out.File("im"));
  // A frame of zero size: ImageMagick 6 refuses the whole file ("negative or zero image size");
  // other versions may emit a frame for it or leave it out, so both numberings are accepted.
  std::vector<int> frameOf;  // GIF frame index of each ImageMagick frame
  for (int i = 0; i < gif.Count(); ++i)
    if (reference.size() == static_cast<size_t>(gif.Count()) || !gif.GetImage(i).Bounds().Empty()) frameOf.push_back(i);
  ASSERT_EQ(reference.size(), frameOf.size()) << "ImageMagick's frames fit neither count of " << gif.Count() << " frames";
  for (size_t k = 0; k < reference.size(); ++k) {
    const int index = frameOf[k];
    if (gif.GetImage(index).Bounds().Empty()) continue;
    SCOPED_TRACE("frame " + std::to_string(index));
    const TBitmap theirs = LoadGPImage(out.File("im/" + reference[k]));
    const TBitmap ours = LoadGPImage(out.File("ours/" + FrameName(index, gif.Count())));
    EXPECT_EQ(OpaqueDifference(ours, theirs), "");
  }
}

}  // namespace

TEST(CoalesceReference, PreviewSeriesAndCompositorShowTheSamePicture) {
  const std::vector<std::string> files = CorpusGifs();
  if (files.empty()) GTEST_SKIP() << "GIF corpus folder absent: " << TOLBEX_CORPUS_DIR;
  for (const std::string& file : files) {
    SCOPED_TRACE(BaseName(file));
    CheckOneTruth(file);
  }
}

TEST(CoalesceReference, SeriesMatchesImageMagickCoalesce) {
  const std::vector<std::string> files = CorpusGifs();
  if (files.empty()) GTEST_SKIP() << "GIF corpus folder absent: " << TOLBEX_CORPUS_DIR;
  if (RunCommand("convert -version") != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
  // Files on which ImageMagick does not follow GIF89a, or which cannot be compared at all.
  const std::map<std::string, std::string> excluded = {
      {"gdk-pixbuf-tests_invalid.1.gif", "malformed: garbage after the signature; neither decoder makes a frame"},
      {"gdk-pixbuf-tests_max-height.gif", "ImageMagick refuses the valid 1 x 65535 screen (memory policy)"},
  };
  for (const std::string& file : files) {
    const std::string name = BaseName(file);
    if (excluded.count(name) != 0) continue;
    SCOPED_TRACE(name);
    CompareWithImageMagick(file);
  }
}
