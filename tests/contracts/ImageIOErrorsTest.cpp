// Files that are not whole pictures: each raises a text that names the file and the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "graphics/ImageIO.h"
#include "util/Errors.h"

using namespace framvex;
using testsupport::ErrorOf;

namespace {

TBitmap Gradient(int width, int height) {
  TBitmap image(width, height, TPixelFormat::pf24bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x * 4);
      p[1] = static_cast<uint8_t>(y * 5);
      p[2] = static_cast<uint8_t>((x ^ y) * 3);
    }
  return image;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

size_t FindMarker(const std::vector<uint8_t>& jpeg, uint8_t marker) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
  return std::string::npos;
}

}  // namespace

TEST(ImageIOErrors, CutPicturesRaiseNamingTheFile) {
  const TBitmap picture = Gradient(64, 48);
  struct TKind {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Text;
  } kinds[] = {
      {"png", EncodePng(picture), "is not a whole PNG picture"},
      {"jpg", EncodeJpeg(picture, 80), "is not a whole JPEG picture"},
      {"bmp", EncodeBmp(picture), "is not a whole BMP picture"},
  };
  testsupport::TTempDir dir;
  for (const auto& kind : kinds) {
    // Inside the header, half way, and short of the very end (the last CRC, JPEG's end marker).
    const size_t cuts[] = {20, kind.Bytes.size() / 2, kind.Bytes.size() - 1};
    for (const size_t keep : cuts) {
      SCOPED_TRACE(testing::Message() << kind.Name << " cut to " << keep << " of " << kind.Bytes.size() << " bytes");
      const std::string file = dir.File("cut." + std::string(kind.Name));
      testsupport::WriteFileBytes(file, std::vector<uint8_t>(kind.Bytes.begin(), kind.Bytes.begin() + keep));
      const std::string error = ErrorOf([&] { LoadGPImage(file); });
      EXPECT_NE(error.find(Quoted(file) + " " + kind.Text + ": "), std::string::npos) << error;
    }
  }
}

TEST(ImageIOErrors, DamagedPngDataIsRefused) {
  std::vector<uint8_t> png = EncodePng(Gradient(64, 48));
  png[png.size() / 2] ^= 0x55;  // inside the image data: its checksum no longer matches
  const std::string error = ErrorOf([&] { LoadGPImageFromMemory(png); });
  EXPECT_NE(error.find("The picture data is not a whole PNG picture: "), std::string::npos) << error;
}

TEST(ImageIOErrors, FilesThatAreNoPicture) {
  testsupport::TTempDir dir;
  const std::string text = dir.File("notes.png");
  testsupport::WriteFileBytes(text, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'});
  const std::string empty = dir.File("empty.jpg");
  testsupport::WriteFileBytes(empty, {});
  const std::string gif = dir.File("anim.gif");
  testsupport::WriteFileBytes(gif, {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0});
  const std::string folder = dir.File("folder.bmp");
  std::filesystem::create_directory(folder);
  struct TCase {
    std::string File;
    std::string Text;
  } cases[] = {
      {text, Quoted(text) + " is not a BMP, JPEG or PNG picture"},
      {empty, Quoted(empty) + " is empty"},
      {gif, Quoted(gif) + " is a GIF picture"},
      {dir.File("missing.png"), "Cannot read " + Quoted(dir.File("missing.png")) + ": No such file or directory"},
      {folder, "Cannot read " + Quoted(folder) + ": Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    EXPECT_NE(ErrorOf([&] { LoadGPImage(c.File); }).find(c.Text), std::string::npos);
    int width = -1, height = -1;
    EXPECT_NE(ErrorOf([&] { GPImageSize(c.File, width, height); }).find(c.Text), std::string::npos);
  }
}

TEST(ImageIOErrors, SizesBeyondMemoryAreRefusedBeforeDecoding) {
  std::vector<uint8_t> png = EncodePng(Gradient(8, 8));
  const uint8_t huge[8] = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20};  // 20000 x 20000
  std::copy(huge, huge + 8, png.begin() + 16);
  std::vector<uint8_t> jpeg = EncodeJpeg(Gradient(8, 8), 80);
  const size_t frame = FindMarker(jpeg, 0xC0);
  ASSERT_NE(frame, std::string::npos);
  const uint8_t side[2] = {0x75, 0x30};  // 30000 x 30000
  for (const size_t at : {frame + 5, frame + 7}) std::copy(side, side + 2, jpeg.begin() + at);

  testsupport::TTempDir dir;
  for (const auto& [name, bytes, size] : {std::tuple{"big.png", png, "20000 x 20000"}, std::tuple{"big.jpg", jpeg, "30000 x 30000"}}) {
    SCOPED_TRACE(name);
    const std::string file = dir.File(name);
    testsupport::WriteFileBytes(file, bytes);
    const std::string expected = Quoted(file) + " claims a picture of " + size +
                                 " pixels, too large to load (at most 8192 x 8192); the file may be damaged";
    EXPECT_EQ(ErrorOf([&] { LoadGPImage(file); }), expected);
    int width = 0, height = 0;
    EXPECT_EQ(ErrorOf([&] { GPImageSize(file, width, height); }), expected);
  }
}

TEST(ImageIOErrors, HugeFilesAreRefusedBeforeReading) {
  testsupport::TTempDir dir;
  const std::string file = dir.File("huge.bmp");
  testsupport::WriteFileBytes(file, {'B', 'M'});
  std::filesystem::resize_file(file, uint64_t{3} << 30);  // sparse: takes no disk space
  EXPECT_EQ(ErrorOf([&] { LoadGPImage(file); }), Quoted(file) + " is too large to load: 3221225472 bytes");
}

TEST(ImageIOErrors, SizeComesFromTheHeaderAlone) {
  testsupport::TTempDir dir;
  const TBitmap picture = Gradient(40, 30);
  // A JPEG whose frame header sits behind a large application segment, scans cut away.
  std::vector<uint8_t> jpeg = EncodeJpeg(picture, 80);
  std::vector<uint8_t> segment = {0xFF, 0xE1, 0xEA, 0x60};  // APP1 of 60000 bytes
  segment.resize(2 + 60000, 'x');
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  jpeg.resize(FindMarker(jpeg, 0xDA) + 4);
  std::vector<uint8_t> png = EncodePng(picture);
  png.resize(40);
  std::vector<uint8_t> bmp = EncodeBmp(picture);
  bmp.resize(60);

  for (const auto& [name, bytes] : {std::pair{"head.jpg", jpeg}, std::pair{"head.png", png}, std::pair{"head.bmp", bmp}}) {
    SCOPED_TRACE(name);
    const std::string file = dir.File(name);
    testsupport::WriteFileBytes(file, bytes);
    int width = 0, height = 0;
    ASSERT_NO_THROW(GPImageSize(file, width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_THROW(LoadGPImage(file), EFramvexError);
  }
}

namespace {

// A PNG of one pixel whose chunk of Type (after IHDR) declares Length bytes and holds a few.
std::vector<uint8_t> PngDeclaring(const char* type, uint32_t length) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(v >> shift));
  };
  auto chunk = [&](const char* name, const std::vector<uint8_t>& data, uint32_t declared) {
    put32(declared);
    const size_t crcStart = png.size();
    png.insert(png.end(), name, name + 4);
    png.insert(png.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;  // CRC-32 as PNG has it
    for (size_t i = crcStart; i < png.size(); ++i) {
      crc ^= png[i];
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(~crc);
  };
  chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}, 13);
  std::vector<uint8_t> some = {'k', 0};
  some.resize(64, 'x');
  chunk(type, some, length);
  return png;
}

// The growth of the child's peak resident memory while it decodes, in MiB, as its exit status
// (255 when the decode did not raise).
[[noreturn]] void DecodeAndReportGrowth(const std::vector<uint8_t>& png) {
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  bool raised = false;
  try {
    (void)LoadGPImageFromMemory(png);
  } catch (const std::exception&) {
    raised = true;
  }
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  const long growthMiB = (after.ru_maxrss - before.ru_maxrss) / 1024;
  std::_Exit(raised ? static_cast<int>(std::min(growthMiB, 254L)) : 255);
}

}  // namespace

// A 130-byte PNG whose text declared 2 GiB made libpng take (and clear) 2 GiB before it found
// the file short; four in a batch took 8 GiB. Chunks of every kind are refused or skipped with
// the memory a small file deserves.
TEST(ImageIOErrors, ChunksDeclaringGigabytesTakeNoMemory) {
  for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "eXIf", "prVt"}) {
    SCOPED_TRACE(type);
    const std::vector<uint8_t> png = PngDeclaring(type, 0x7FFFFFFFu);
    EXPECT_NE(ErrorOf([&] { (void)LoadGPImageFromMemory(png); }).find("is not a whole PNG picture"), std::string::npos);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) DecodeAndReportGrowth(png);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_LT(WEXITSTATUS(status), 64) << "MiB taken by a " << png.size() << "-byte file";
  }
}
