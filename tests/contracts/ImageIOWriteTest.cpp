// Writes are whole or nothing: a failure leaves no partial file and keeps what was there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "framvex/graphics/ImageIO.h"
#include "framvex/util/Errors.h"
#include "framvex/util/FileUtils.h"
#include "TestSupport.h"

using namespace framvex;
using testsupport::ErrorOf;

namespace {

// Values wrap at 256, which gives varied bytes. Four bytes per pixel are assumed in the
// addressing, matching the pf32bit format.
TBitmap Picture(int width, int height) {
  TBitmap image(width, height, TPixelFormat::pf32bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.ScanLine(y) + 4 * x;
      p[0] = static_cast<uint8_t>(x * 7 + y);
      p[1] = static_cast<uint8_t>(y * 3);
      p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = static_cast<uint8_t>(x * 2);
    }
  return image;
}

// Limits the size of files this process may write, for the life of the object.
class TFileSizeLimit {
public:
  // The signal is ignored before the limit drops, so there is no moment at which an oversized
  // write could end the process.
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FSaved);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);  // or the write would kill us instead of failing
    // Starts from the saved limits so that the hard limit stays as it was; an unprivileged process
    // may then raise the soft limit again.
    rlimit limit = FSaved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse: the limit goes back up first, and only then does the old signal handler
  // return.
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FOldHandler);
  }

private:
  rlimit FSaved{};
  void (*FOldHandler)(int) = nullptr;
};

}  // namespace

TEST(ImageIOWrite, EveryKindIntoAFolderThatCannotTakeIt) {
  testsupport::TTempDir dir;
  // An ordinary file, used below as if it were a folder, which makes the system answer "Not a
  // directory".
  testsupport::WriteFileBytes(dir.File("plain"), {'x'});
  struct TCase {
    std::string File;
    const char* Reason;
  } cases[] = {
      {dir.File("missing/out.png"), "No such file or directory"},
      {dir.File("plain/out.png"), "Not a directory"},
  };
  for (const auto& c : cases) {
    for (const TGPImageType kind : {gitBMP, gitJPEG, gitPNG}) {
      SCOPED_TRACE(testing::Message() << c.File << " kind " << int(kind));
      EXPECT_EQ(ErrorOf([&] { SaveGPImage(Picture(8, 8), c.File, kind, 75); }),
                "Cannot write \"" + c.File + "\": " + c.Reason);
    }
  }
  // Nothing may have been added beside it, neither the missing folder nor a temporary file.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"plain"});
}

TEST(ImageIOWrite, ReadOnlyFolderRaisesAndStaysEmpty) {
  testsupport::TTempDir dir;
  const std::string folder = dir.File("locked");
  std::filesystem::create_directory(folder);
  chmod(folder.c_str(), 0555);
  // Root may write despite mode 0555, so the expected failure would not happen; the test is
  // skipped then.
  if (access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user (root)";
  const std::string file = folder + "/out.jpg";
  EXPECT_EQ(ErrorOf([&] { SaveGPImage(Picture(8, 8), file, gitJPEG, 75); }),
            "Cannot write \"" + file + "\": Permission denied");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(ImageIOWrite, FailingMidwayKeepsTheOldFileAndLeavesNoPart) {
  testsupport::TTempDir dir;
  const std::string file = dir.File("keep.bmp");
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  testsupport::WriteFileBytes(file, old);
  std::string error;
  {
    // The limit covers the whole process, so this block ends it before the checks read files or
    // print. The 200 x 200 picture needs well over 100,000 bytes, so the write runs into the limit
    // partway.
    const TFileSizeLimit limit(4096);  // the disk "fills" after 4 KiB
    error = ErrorOf([&] { SaveGPImage(Picture(200, 200), file, gitBMP, 0); });
  }
  EXPECT_EQ(error, "Cannot write \"" + file + "\": File too large");
  // The old three bytes must survive, which rules out truncating the target before the new data is
  // complete.
  EXPECT_EQ(testsupport::ReadFileBytes(file), old);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"keep.bmp"});
}

// The counterpart of the failing case: the old bytes give way to the PNG, and no second file stays
// behind.
TEST(ImageIOWrite, SuccessReplacesTheOldFile) {
  testsupport::TTempDir dir;
  const std::string file = dir.File("frame.png");
  testsupport::WriteFileBytes(file, {'o', 'l', 'd'});
  SaveGPImage(Picture(16, 9), file, gitPNG, 0);
  EXPECT_EQ(ImageType(file), ikPNG);
  EXPECT_EQ(LoadGPImage(file).Width(), 16);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"frame.png"});
}

TEST(ImageIOWrite, WriteFileBytesIsExactAndRefusesFolders) {
  testsupport::TTempDir dir;
  // Large enough to show up a short write, with a pattern that makes lost or shifted bytes
  // visible.
  std::vector<uint8_t> bytes(100000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31);
  // The writer under test is framvex's own; the reading back is done by the testsupport helper, so
  // the two do not vouch for each other.
  framvex::WriteFileBytes(dir.File("data.bin"), bytes);
  EXPECT_EQ(testsupport::ReadFileBytes(dir.File("data.bin")), bytes);
  // No bytes must still produce a file, of length 0.
  framvex::WriteFileBytes(dir.File("empty.bin"), {});
  EXPECT_EQ(GetFileSize(dir.File("empty.bin")), 0);

  const std::string folder = dir.File("sub");
  std::filesystem::create_directory(folder);
  // Just the start of the message is fixed; the reason after the colon is left to the system.
  EXPECT_NE(ErrorOf([&] { framvex::WriteFileBytes(folder, bytes); }).find("Cannot write \"" + folder + "\": "),
            std::string::npos);
  EXPECT_TRUE(DirectoryExists(folder));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"data.bin", "empty.bin", "sub"}));
}
