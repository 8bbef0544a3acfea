#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "CliProcess.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace testsupport;

namespace {
// Runs the built client with standard input not a terminal, as scripts do.
int Convert(const std::string& args, std::string* output) {
  // The arguments are not quoted, so paths with spaces or shell characters would be split or
  // interpreted.
  return RunCommand(BinDir() + "/framvex-convert " + args + " < /dev/null", output);
}

TGifLayout Animation() { return SolidAnimation(24, 16, 4, 10, 1); }
}  // namespace

TEST(CliRun, ExitStatusAndExistingOutputs) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), Animation());
  const std::string in = dir.File("a.gif"), out = dir.File("a.avi");
  std::string text;

  ASSERT_EQ(Convert(in + " " + out, &text), 0) << text;
  // Four GIF frames become ten video frames, whereas the series below has one picture per GIF
  // frame.
  EXPECT_EQ(ProbeVideo(out, false).FrameCount, 10);

  // Without a terminal an existing output is kept, and the run says so.
  testsupport::WriteFileBytes(out, {'o', 'l', 'd'});
  text.clear();
  EXPECT_EQ(Convert(in + " " + out, &text), 0);
  EXPECT_NE(text.find("Skipped"), std::string::npos) << text;
  EXPECT_EQ(ReadFileBytes(out), (std::vector<uint8_t>{'o', 'l', 'd'}));

  text.clear();
  EXPECT_EQ(Convert("--overwrite " + in + " " + out, &text), 0) << text;
  EXPECT_EQ(ProbeVideo(out, false).FrameCount, 10);

  // A failure is not a success, and its text reaches the user.
  testsupport::WriteFileBytes(dir.File("bad.gif"), std::vector<uint8_t>(50, 'x'));
  text.clear();
  EXPECT_NE(Convert(dir.File("bad.gif") + " " + dir.File("bad.avi"), &text), 0);
  EXPECT_NE(text.find("bad.gif"), std::string::npos) << text;
  // A failed run must not leave an output behind, not even a partial one.
  EXPECT_FALSE(std::ifstream(dir.File("bad.avi")).good());

  text.clear();
  EXPECT_NE(Convert("--encoder nosuchcodec " + in + " " + dir.File("c.avi"), &text), 0);
  EXPECT_NE(text.find("nosuchcodec"), std::string::npos) << text;

  text.clear();
  ASSERT_EQ(Convert(in + " " + dir.File("series/") + " png", &text), 0) << text;
  const std::vector<std::string> files = {"a_1.png", "a_2.png", "a_3.png", "a_4.png"};
  for (const std::string& f : files) EXPECT_TRUE(std::ifstream(dir.File("series/" + f)).good()) << f;
}

TEST(CliRun, UsageWithoutArgumentsIsAFailureHelpIsNot) {
  struct Case {
    const char* name;
    const char* args;
    bool success;
  } cases[] = {{"no arguments", "", false}, {"--help", "--help", true}, {"-h", "-h", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    const int status = Convert(c.args, &text);
    // Only zero or non-zero is compared, so the exact failure status stays open.
    EXPECT_EQ(status == 0, c.success) << status;
    EXPECT_NE(text.find("usage: framvex-convert"), std::string::npos) << text;
  }
}

// Only a regular file is replaced, whichever output the client writes. The null device behind
// a link takes the video and stays the null device; another device, a named pipe, or another
// user's link in a shared folder is refused with its reason, before any picture is written,
// and is left as it was. Device nodes are private ones made here, never the system's.
TEST(CliRun, OutputsThatAreNoFilesAreRefusedOrWrittenInPlace) {
  enum TPlace { pNull, pZero, pFifo, pOthersLink };
  struct Case {
    const char* name;
    TPlace place;
    bool series;
    const char* reason;  // null: converted
  } cases[] = {
      {"a video through a link to the null device", pNull, false, nullptr},
      {"a picture through a link to the null device", pNull, true, nullptr},
      {"a video through a link to another device", pZero, false, "it is a device, not a file"},
      {"a picture through a link to another device", pZero, true, "it is a device, not a file"},
      {"a video named by a pipe", pFifo, false, "it is a named pipe, not a file"},
      {"a picture named by a pipe", pFifo, true, "it is a named pipe, not a file"},
      {"a video through another user's link in a shared folder", pOthersLink, false,
       "it is a link another user made in the shared folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    LetOthersIn(dir.Path());
    MakeGif(dir.File("a.gif"), Animation());
    const std::string out = dir.File("out/");
    std::filesystem::create_directories(out);
    // The picture the place stands in for is the second: the first must not be written either.
    const std::string named = c.series ? out + "a_2.png" : out + "a.avi";
    const std::string node = dir.File("node");
    bool made = true;
    switch (c.place) {
      case pNull: made = MakeNode(node, TNodeKind::nkNullDevice); break;
      case pZero: made = MakeNode(node, TNodeKind::nkZeroDevice); break;
      case pFifo: made = MakeNode(named, TNodeKind::nkFifo); break;
      case pOthersLink:
        testsupport::WriteFileBytes(dir.File("mine.avi"), {'m', 'i', 'n', 'e'});
        std::filesystem::permissions(out, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
        made = SymlinkAsOtherUser(dir.File("mine.avi"), named);
        break;
    }
    if (!made) {
      std::cout << "[  SKIPPED ] " << c.name << ": needs root (device nodes, a second user)\n";
      continue;
    }
    if (c.place == pNull || c.place == pZero) std::filesystem::create_symlink(node, named);
    const std::string watched = c.place == pFifo ? named : c.place == pOthersLink ? dir.File("mine.avi") : node;
    struct stat before {};
    ASSERT_EQ(::lstat(watched.c_str(), &before), 0);

    std::string text;
    const int status = Convert("--overwrite " + dir.File("a.gif") + " " + (c.series ? out + " png" : named), &text);
    if (c.reason) {
      EXPECT_EQ(status, 1) << text;
      EXPECT_NE(text.find("Cannot write \"" + named + "\": " + c.reason), std::string::npos) << text;
      EXPECT_FALSE(std::filesystem::exists(out + "a_1.png")) << "a picture was written before the refusal";
    } else {
      EXPECT_EQ(status, 0) << text;
      if (c.series) {
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "a_1.png"));
      }
    }
    struct stat after {};
    ASSERT_EQ(::lstat(watched.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "replaced";
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    if (c.place == pOthersLink) {
      EXPECT_EQ(ReadFileBytes(dir.File("mine.avi")), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
    }
    for (const std::string& name : FolderNames(out)) EXPECT_NE(name[0], '.') << "hidden file left: " << name;
  }
}
