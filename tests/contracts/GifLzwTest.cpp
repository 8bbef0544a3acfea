// Our LZW decoder against giflib's, which stays the reference: real files, files giflib's
// encoder writes, and hand-made code streams for the cases encoders never write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framvex/gif/GifImage.h"
#include "framvex/util/Errors.h"
#include "gif/GifStoredDecode.h"
#include "TestSupport.h"

using namespace framvex;
using namespace testsupport;

namespace {

// Every frame decoded both ways: the same indices and the same verdict on wholeness.
void ExpectSameAsGiflib(const TGIFImage& gif, const std::string& what) {
  for (int i = 0; i < gif.Count(); ++i) {
    std::vector<uint8_t> ours, theirs;
    const bool oursWhole = gif.DecodeFrame(i, ours);
    const bool theirsWhole = TGifReferenceDecoder::DecodeFrame(gif, i, theirs);
    EXPECT_EQ(oursWhole, theirsWhole) << what << " frame " << i;
    ASSERT_EQ(ours.size(), theirs.size()) << what << " frame " << i;
    size_t firstDiff = 0;
    while (firstDiff < ours.size() && ours[firstDiff] == theirs[firstDiff]) ++firstDiff;
    EXPECT_EQ(firstDiff, ours.size()) << what << " frame " << i << ": first differing index";
  }
}

// LZW codes packed lowest bit first, the width growing as decoders expect it to.
std::vector<uint8_t> PackCodes(int minCodeSize, const std::vector<int>& codes) {
  const int clear = 1 << minCodeSize;
  int running = clear + 2, bits = minCodeSize + 1, limit = 1 << bits;
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int accBits = 0;
  for (const int code : codes) {
    acc |= static_cast<uint32_t>(code) << accBits;
    accBits += bits;
    while (accBits >= 8) {
      out.push_back(static_cast<uint8_t>(acc & 0xFF));
      acc >>= 8;
      accBits -= 8;
    }
    if (running < 4097 && ++running > limit && bits < 12) {
      limit <<= 1;
      ++bits;
    }
    if (code == clear) {
      running = clear + 2;
      bits = minCodeSize + 1;
      limit = 1 << bits;
    }
  }
  if (accBits > 0) out.push_back(static_cast<uint8_t>(acc & 0xFF));
  return out;
}

struct TRawFrame {
  int ScreenW = 0, ScreenH = 0;
  int Left = 0, Width = 0, Height = 0;
  bool Interlace = false;
  int MinCodeSize = 2;
  std::vector<int> Codes;
  bool Terminated = true;  // the empty sub-block after the data, and the trailer
};

// A GIF of one frame with no colour table, its data cut into sub-blocks of up to 255 bytes.
std::vector<uint8_t> RawGif(const TRawFrame& f) {
  auto word = [](std::vector<uint8_t>& v, int x) {
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>(x >> 8));
  };
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  word(gif, f.ScreenW);
  word(gif, f.ScreenH);
  gif.insert(gif.end(), {0, 0, 0, 0x2C});
  word(gif, f.Left);
  word(gif, 0);
  word(gif, f.Width);
  word(gif, f.Height);
  gif.push_back(f.Interlace ? 0x40 : 0);
  gif.push_back(static_cast<uint8_t>(f.MinCodeSize));
  const std::vector<uint8_t> data = PackCodes(f.MinCodeSize, f.Codes);
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    gif.push_back(static_cast<uint8_t>(n));
    gif.insert(gif.end(), data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + n));
  }
  if (f.Terminated) gif.insert(gif.end(), {0, 0x3B});
  return gif;
}

// The indices of a full table: 4091 literals define entries 6 to 4095, codes after that stay
// 12 bits wide and define nothing until the clear code.
std::vector<int> FullTableCodes(std::vector<uint8_t>& expected) {
  std::vector<int> codes = {4};
  for (int k = 0; k <= 4090; ++k) {
    const int literal = (k + k / 4 + k / 13) % 4;
    codes.push_back(literal);
    expected.push_back(static_cast<uint8_t>(literal));
  }
  // Entry 6 + k is literal k followed by literal k + 1.
  for (const int code : {4095, 4095, 100}) {
    codes.push_back(code);
    const size_t k = static_cast<size_t>(code - 6);
    expected.push_back(expected[k]);
    expected.push_back(expected[k + 1]);
  }
  codes.insert(codes.end(), {4, 3, 2, 5});
  expected.insert(expected.end(), {3, 2});
  return codes;
}

std::vector<uint8_t> Interlace(const std::vector<uint8_t>& fileOrder, int width, int height) {
  std::vector<uint8_t> out(fileOrder.size());
  size_t row = 0;
  for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = start; y < height; y += step, ++row) {
      std::copy_n(fileOrder.begin() + static_cast<ptrdiff_t>(row) * width, width,
                  out.begin() + static_cast<ptrdiff_t>(y) * width);
    }
  }
  return out;
}

}  // namespace

TEST(GifLzw, EveryCorpusFrameDecodesAsGiflibDecodesIt) {
  const std::vector<std::string> files = CorpusGifs();
  if (files.empty()) GTEST_SKIP() << "the GIF corpus is absent";
  int frames = 0;
  for (const std::string& file : files) {
    TGIFImage gif;
    try {
      gif.LoadFromFile(file);
    } catch (const EFramvexError&) {
      continue;  // refused at load, never decoded
    }
    ExpectSameAsGiflib(gif, file);
    frames += gif.Count();
  }
  EXPECT_GT(frames, 0);
}

// What giflib's encoder writes for every code size: 1-bit pictures get minimum code size 2.
TEST(GifLzw, EncodedPicturesOfEveryCodeSizeComeBackExactly) {
  TTempDir dir;
  for (const int colours : {2, 4, 8, 16, 32, 64, 128, 256}) {
    TGifLayout design;
    design.Width = 150;
    design.Height = 90;
    design.GlobalPalette = TestPalette(colours);
    // Plain; interlaced; reaching past the screen's right edge, which is decoded row by row.
    for (const auto& [interlace, left] : {std::pair{false, 0}, {true, 0}, {false, 70}}) {
      TGifFrameLayout f = SolidFrame(left, 0, 150, 90, 0);
      f.Interlace = interlace;
      uint32_t seed = 12345u + static_cast<uint32_t>(colours);
      for (size_t i = 0; i < f.Pixels.size(); ++i) {
        // Runs and noise: long strings and a table that fills and clears.
        seed = seed * 1103515245u + 12345u;
        f.Pixels[i] = (i / 7) % 3 == 0 ? static_cast<uint8_t>((seed >> 16) % colours)
                                       : static_cast<uint8_t>((i / 50) % colours);
      }
      design.Frames.push_back(f);
    }
    const std::string name = dir.File("c" + std::to_string(colours) + ".gif");
    MakeGif(name, design);
    TGIFImage gif;
    gif.LoadFromFile(name);
    ASSERT_EQ(gif.Count(), 3) << colours;
    ExpectSameAsGiflib(gif, std::to_string(colours) + " colours");
    for (int i = 0; i < 3; ++i) {
      std::vector<uint8_t> pixels;
      EXPECT_TRUE(gif.DecodeFrame(i, pixels));
      const TGifRect& vis = gif.GetImage(i).Visible();
      std::vector<uint8_t> expected;
      for (int y = 0; y < vis.Height; ++y) {
        const auto row = design.Frames[static_cast<size_t>(i)].Pixels.begin() + y * 150;
        expected.insert(expected.end(), row, row + vis.Width);
      }
      EXPECT_EQ(pixels, expected) << colours << " colours, frame " << i;
    }
  }
}

TEST(GifLzw, HandMadeCodeStreamsDecodeAsGiflibDecodesThem) {
  std::vector<uint8_t> full;
  const std::vector<int> fullCodes = FullTableCodes(full);
  const std::vector<uint8_t> spillRows = {0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0};
  struct TCase {
    const char* Name;
    TRawFrame Frame;
    std::vector<uint8_t> Expected;  // the visible indices
    bool Whole;
  };
  const TCase cases[] = {
      {"literals", {4, 2, 0, 4, 2, false, 2, {4, 0, 1, 2, 3, 0, 1, 2, 3, 5}}, {0, 1, 2, 3, 0, 1, 2, 3}, true},
      {"no clear code first", {4, 1, 0, 4, 1, false, 2, {3, 2, 1, 0, 5}}, {3, 2, 1, 0}, true},
      {"minimum code size 8", {3, 1, 0, 3, 1, false, 8, {256, 255, 0, 128, 257}}, {255, 0, 128}, true},
      {"minimum code size 1", {5, 1, 0, 5, 1, false, 1, {2, 1, 0, 4, 3}}, {1, 0, 1, 0, 0}, false},
      {"the code being defined", {3, 1, 0, 3, 1, false, 2, {4, 1, 6, 5}}, {1, 1, 1}, true},
      {"strings across rows", {3, 4, 0, 3, 4, false, 2, {4, 0, 1, 6, 7, 8, 9, 5}}, {0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0}, true},
      {"strings across rows, interlaced",
       {3, 4, 0, 3, 4, true, 2, {4, 0, 1, 6, 7, 8, 9, 5}}, Interlace(spillRows, 3, 4), true},
      {"strings across rows, past the screen",
       {2, 4, 0, 3, 4, false, 2, {4, 0, 1, 6, 7, 8, 9, 5}}, {0, 1, 1, 1, 0, 1, 1, 0}, true},
      {"a full table and a late clear", {4099, 1, 0, 4099, 1, false, 2, fullCodes}, full, true},
      {"a full table, one index a row", {1, 4099, 0, 1, 4099, true, 2, fullCodes}, Interlace(full, 1, 4099), true},
      {"a code beyond the next entry", {6, 1, 0, 6, 1, false, 3, {8, 1, 2, 14, 11, 9}}, {1, 2, 2, 2, 2, 2}, true},
      {"a code beyond every entry first", {4, 1, 0, 4, 1, false, 3, {8, 14, 1, 2, 9}}, {0, 0, 0, 0}, false},
      {"a code over an undefined entry", {8, 1, 0, 8, 1, false, 3, {8, 1, 2, 14, 11, 12, 1, 9}}, {1, 2, 2, 2, 2, 2, 0, 0}, false},
      {"the end code first", {4, 1, 0, 4, 1, false, 2, {4, 5, 0, 1}}, {0, 0, 0, 0}, false},
      {"the end code early", {4, 1, 0, 4, 1, false, 2, {4, 1, 2, 5, 3}}, {1, 2, 0, 0}, false},
      // 24 bits: the terminator comes where the seventh index's code should.
      {"data ending mid-row", {4, 2, 0, 4, 2, false, 2, {4, 0, 1, 2, 3, 0, 1}}, {0, 1, 2, 3, 0, 1, 0, 0}, false},
      {"data ending mid-row, past the screen", {3, 2, 0, 4, 2, false, 2, {4, 0, 1, 2, 3, 0, 1}}, {0, 1, 2, 0, 0, 0}, false},
      {"data ending mid-row, interlaced", {4, 2, 0, 4, 2, true, 2, {4, 0, 1, 2, 3, 0, 1}}, {0, 1, 2, 3, 0, 0, 0, 0}, false},
      {"extra data after the end code", {4, 1, 0, 4, 1, false, 2, {4, 0, 1, 2, 3, 5, 7, 7, 4, 15, 15}}, {0, 1, 2, 3}, true},
      {"extra codes without an end code", {4, 1, 0, 4, 1, false, 2, {4, 0, 1, 2, 3, 0, 6, 6, 9}}, {0, 1, 2, 3}, true},
      {"a string longer than the rest", {3, 1, 0, 3, 1, false, 2, {4, 1, 1, 6, 6}}, {1, 1, 1}, true},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    const std::string name = dir.File("raw.gif");
    WriteFileBytes(name, RawGif(c.Frame));
    TGIFImage gif;
    gif.LoadFromFile(name);
    ASSERT_EQ(gif.Count(), 1) << c.Name;
    ExpectSameAsGiflib(gif, c.Name);
    std::vector<uint8_t> pixels;
    EXPECT_EQ(gif.DecodeFrame(0, pixels), c.Whole) << c.Name;
    EXPECT_EQ(pixels, c.Expected) << c.Name;
  }
}

// A file cut inside its last frame's data, without terminator or trailer.
TEST(GifLzw, AFileCutInTheLastRowKeepsWhatArrived) {
  struct TCase {
    const char* Name;
    TRawFrame Frame;
    std::vector<uint8_t> Expected;
  };
  const TCase cases[] = {
      // The second row's first two indices arrived; the rest of it is 0, not the row before.
      {"cut in the last row", {4, 2, 0, 4, 2, false, 2, {4, 0, 1, 2, 3, 1, 1}, false}, {0, 1, 2, 3, 1, 1, 0, 0}},
      {"cut in the last row, interlaced", {4, 2, 0, 4, 2, true, 2, {4, 0, 1, 2, 3, 1, 1}, false}, {0, 1, 2, 3, 1, 1, 0, 0}},
      // The one row is whole; only the terminator is missing.
      {"a one-row interlaced frame", {3, 1, 0, 3, 1, true, 2, {4, 0, 1, 2, 5}, false}, {0, 1, 2}},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    const std::string name = dir.File("cut.gif");
    WriteFileBytes(name, RawGif(c.Frame));
    TGIFImage gif;
    ASSERT_NO_THROW(gif.LoadFromFile(name)) << c.Name;
    ASSERT_EQ(gif.Count(), 1) << c.Name;
    EXPECT_TRUE(gif.Truncated()) << c.Name;
    ExpectSameAsGiflib(gif, c.Name);
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(gif.DecodeFrame(0, pixels)) << c.Name;
    EXPECT_EQ(pixels, c.Expected) << c.Name;
  }
}
