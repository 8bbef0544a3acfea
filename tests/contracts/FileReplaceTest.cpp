// One rule for replacing a file, whoever writes it: settings or picture files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "util/FileReplace.h"
#include "util/FileUtils.h"

using namespace framvex;
using testsupport::TTempDir;

namespace {

std::string Text(const std::string& fileName) {
  const auto bytes = testsupport::ReadFileBytes(fileName);
  return std::string(bytes.begin(), bytes.end());
}

mode_t ModeOf(const std::string& fileName) {
  struct stat st {};
  ::stat(fileName.c_str(), &st);
  return st.st_mode & 07777;
}

class FileReplace : public ::testing::TestWithParam<TSyncMode> {};

}  // namespace

TEST_P(FileReplace, KeepsModeAndLinkAndLeavesNoTemporaryFile) {
  TTempDir dir;
  const std::string real = dir.File("real.png"), link = dir.File("link.png");
  ReplaceFileContents(real, std::string("old"), GetParam());
  ::chmod(real.c_str(), 0640);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);

  ReplaceFileContents(link, std::string("new"), GetParam());
  EXPECT_EQ(Text(real), "new");
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ModeOf(real), 0640u);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"link.png", "real.png"}));
}

TEST_P(FileReplace, RefusesReadOnlyFileAndFolderAndKeepsThem) {
  TTempDir dir;
  const std::string kept = dir.File("kept.jpg");
  ReplaceFileContents(kept, std::string("mine"), GetParam());
  ::chmod(kept.c_str(), 0444);
  EXPECT_THROW(ReplaceFileContents(kept, std::string("theirs"), GetParam()), std::exception);
  EXPECT_EQ(Text(kept), "mine");

  ForceDirectories(dir.File("folder"));
  try {
    ReplaceFileContents(dir.File("folder"), std::string("x"), GetParam());
    FAIL() << "a folder was replaced";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot write \"" + dir.File("folder") + "\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"folder", "kept.jpg"}));
  ::chmod(kept.c_str(), 0644);
}

INSTANTIATE_TEST_SUITE_P(BothSyncModes, FileReplace,
                         ::testing::Values(TSyncMode::smAlways, TSyncMode::smWhenReplacing));

// A file on disk and the same bytes in memory are judged by one set of signatures.
TEST(ImageSniff, FileAndBytesAgree) {
  struct TCase {
    std::string Bytes;
    int Kind;
  };
  const TCase cases[] = {
      {"GIF89a\x01\x00", ikGIF},
      {"GIF87a", ikGIF},
      {"GIF8xa..", ikUnknown},  // only the two real versions
      {std::string("\x89PNG\r\n\x1a\n", 8), ikPNG},
      {std::string("\x89PNG\r\n", 6), ikUnknown},
      {"\xFF\xD8\xFF\xE0", ikJPEG},
      {"BM", ikBMP},
      {"B", ikUnknown},
      {"", ikUnknown},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    const std::string file = dir.File("probe");
    testsupport::WriteFileBytes(file, std::vector<uint8_t>(c.Bytes.begin(), c.Bytes.end()));
    EXPECT_EQ(ImageType(file), c.Kind) << c.Bytes;
    EXPECT_EQ(ImageKindOfBytes(reinterpret_cast<const uint8_t*>(c.Bytes.data()), c.Bytes.size()), c.Kind) << c.Bytes;
  }
}
