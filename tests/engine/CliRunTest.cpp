/*
 * Runs the built converter through a shell command line and judges it from outside, by exit
 * status, printed text and the files it leaves. The first test is one sequence in a single folder:
 * the video of the first run is replaced by a marker, which a later run must keep and the next
 * must overwrite.
 */
#include <gtest/gtest.h>

#include <fstream>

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
