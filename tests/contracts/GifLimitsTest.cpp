// Files that declare more than any real animation needs are refused with a clear text before
// the memory for them is taken; files just inside the bounds still load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GifCompositor.h"
#include "TestSupport.h"
#include "gif/GifImage.h"
#include "graphics/ImageLimits.h"
#include "util/Errors.h"

using namespace framvex;

namespace {

void Put16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// A GIF of a Width x Height screen with FrameCount one-pixel frames at the top left, written
// byte by byte: the encoder would take far longer for a million frames.
std::vector<uint8_t> TinyFramesGif(int width, int height, int64_t frameCount) {
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, width);
  Put16(out, height);
  out.insert(out.end(), {0x80, 0, 0});              // a global table of two colours
  out.insert(out.end(), {0, 0, 0, 255, 255, 255});  // black, white
  // Descriptor at 0,0 of 1 x 1, then minimum code size 2 and the codes clear, 0, end.
  const uint8_t frame[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};
  out.reserve(out.size() + static_cast<size_t>(frameCount) * sizeof frame + 1);
  for (int64_t i = 0; i < frameCount; ++i) out.insert(out.end(), frame, frame + sizeof frame);
  out.push_back(0x3B);
  return out;
}

std::string LoadError(const std::string& file) {
  try {
    TGIFImage gif;
    gif.LoadFromFile(file);
  } catch (const EFramvexError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(GifLimits, ScreensBeyondTheBoundAreRefusedBeforeTheyAreAllocated) {
  struct {
    int Width, Height;
    bool Loads;
  } cases[] = {
      {8192, 8192, true},
      {16384, 4096, true},  // the bound is an area, not a side
      {8192, 8193, false},
      {16384, 16384, false},
      {65535, 65535, false},
  };
  testsupport::TTempDir dir;
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.Width) + " x " + std::to_string(c.Height);
    SCOPED_TRACE(size);
    const std::string file = dir.File("screen.gif");
    testsupport::WriteFileBytes(file, TinyFramesGif(c.Width, c.Height, 2));
    const std::string error = LoadError(file);
    if (c.Loads) {
      ASSERT_EQ(error, "");
      TGIFImage gif;
      gif.LoadFromFile(file);
      TGifCompositor compositor(gif, 0x00FFFFFF);
      compositor.ComposeTo(1);
      EXPECT_EQ(compositor.Picture().Width(), c.Width);
    } else {
      EXPECT_EQ(error, "\"" + file + "\" claims a screen of " + size +
                           " pixels, too large to load (at most 8192 x 8192); the file may be damaged");
    }
  }
}

TEST(GifLimits, AMillionFramesLoadAndOneMoreIsRefused) {
  testsupport::TTempDir dir;
  const std::string file = dir.File("many.gif");
  testsupport::WriteFileBytes(file, TinyFramesGif(4, 4, kMaxGifFrames));
  TGIFImage gif;
  gif.LoadFromFile(file);
  EXPECT_EQ(gif.Count(), kMaxGifFrames);

  testsupport::WriteFileBytes(file, TinyFramesGif(4, 4, kMaxGifFrames + 1));
  EXPECT_EQ(LoadError(file), "\"" + file + "\" has more than 1000000 frames, more than can be converted");
}
