// tolbex --add FILE...: which arguments make the form, the files it hands on, and the messages
// of the instance channel as they arrive in pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AddRequest.h"
#include "AppTestSupport.h"
#include "CmdLineCheck.h"
#include "TestSupport.h"

namespace tolbex {
namespace {

class TWorkingDir {
public:
  explicit TWorkingDir(const std::string& dir) : FBefore(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~TWorkingDir() { std::filesystem::current_path(FBefore); }

private:
  std::filesystem::path FBefore;
};

TEST(AddRequestTest, TheFormAndItsFiles) {
  testsupport::TTempDir dir;
  const TWorkingDir here(dir.Path());
  EXPECT_FALSE(IsAddRequest({}));
  EXPECT_FALSE(IsAddRequest({"a.gif", "--add"}));
  EXPECT_TRUE(IsAddRequest({"--add"}));  // the launcher without files: the window opens empty
  ASSERT_TRUE(IsAddRequest({"--add", "b.gif", "sub/../c.gif", "./d.gif", "/x/./e.gif"}));
  const std::string cwd = std::filesystem::current_path().string();
  // In the order given, absolute; ".." stays, as a folder before it may be a link.
  const std::vector<std::string> expected = {cwd + "/b.gif", cwd + "/sub/../c.gif", cwd + "/d.gif", "/x/e.gif"};
  EXPECT_EQ(AddRequestFiles({"--add", "b.gif", "sub/../c.gif", "./d.gif", "/x/./e.gif"}), expected);
  EXPECT_EQ(CheckAddRequest({"--add", "b.gif"}), "");
  EXPECT_NE(CheckAddRequest({"--add", "b.gif", ""}).find("Argument 3 is empty"), std::string::npos);
  // A file of that name is an input, as for --help.
  apptest::WriteText(dir.File("--add"), "GIF89a");
  EXPECT_FALSE(IsAddRequest({"--add", "b.gif"}));
}

TEST(AddRequestTest, MessagesInPieces) {
  const std::vector<std::string> files = {"/a b/x.gif", "/line\nbreak.gif", "/ü.png"};
  const std::string message = EncodeAddMessage(files);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, message.size()}) {
    TInstanceMessageReader reader;
    bool complete = false;
    for (std::size_t at = 0; at < message.size(); at += piece) {
      EXPECT_FALSE(complete) << "complete before its last byte, in pieces of " << piece;
      complete = reader.Feed(message.data() + at, std::min(piece, message.size() - at));
    }
    EXPECT_TRUE(complete);
    EXPECT_TRUE(reader.IsAdd());
    EXPECT_EQ(reader.Files(), files) << "in pieces of " << piece;
  }
}

TEST(AddRequestTest, MessagesThatAddNothing) {
  struct TCase {
    std::string Bytes;
    bool Complete;
  };
  const TCase cases[] = {
      {kSecondStartMessage, true},  // a start without files
      {"add 0\n", true},
      {"add two\n/a.gif", true},
      {"add 99999999999\n", true},
      {"hello\n", true},
      {"add 2\n/a.gif", false},  // still arriving
  };
  for (const TCase& c : cases) {
    TInstanceMessageReader reader;
    EXPECT_EQ(reader.Feed(c.Bytes.data(), c.Bytes.size()), c.Complete) << c.Bytes;
    EXPECT_TRUE(reader.Files().empty()) << c.Bytes;
  }
}

TEST(AddRequestTest, HelpExplanationsShareOneColumn) {
  // Every explanation and its continuation lines start in one column.
  const std::string help = CmdLineHelpText("tolbex");
  std::size_t column = 0;
  std::size_t lineStart = help.find('\n') + 1;  // after "Usage:"
  while (lineStart < help.size() && help[lineStart] != '\n') {
    const std::string line = help.substr(lineStart, help.find('\n', lineStart) - lineStart);
    lineStart += line.size() + 1;
    const std::size_t gap = line.find("  ", 2);
    if (gap == std::string::npos) continue;  // a form too wide to have its explanation beside it
    const std::size_t text = line.find_first_not_of(' ', gap);
    if (column == 0) column = text;
    EXPECT_EQ(text, column) << line;
  }
  EXPECT_GT(column, 0u);
}

}  // namespace
}  // namespace tolbex
