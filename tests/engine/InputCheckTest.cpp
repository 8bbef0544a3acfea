// The one check of an input that framvex-convert, tolbex and the window make.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "InputCheck.h"
#include "TestSupport.h"

using namespace framvex;

TEST(InputCheck, EachKindOfNameGetsItsStateAndSentence) {
  testsupport::TTempDir dir;
  testsupport::MakeGif(dir.File("a.gif"), testsupport::SolidAnimation(8, 8, 2, 10, 1));
  // Two bytes of text match no picture signature. Both endings are needed because the expected
  // sentence depends on them: text.gif "is not a GIF", text.png "is not a picture".
  testsupport::WriteFileBytes(dir.File("text.gif"), {'h', 'i'});
  testsupport::WriteFileBytes(dir.File("text.png"), {'h', 'i'});
  std::filesystem::create_directory(dir.File("folder"));
  // Nobody ever writes to this pipe. A blocking open for reading would wait for a writer, so a
  // check that opened the path before looking at its type would hang here instead of failing.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  struct Case {
    std::string input;
    TInputState state;
    // True where the path leads to no regular file: missing, folder or pipe. A regular file with
    // the wrong content still names a file, so text.gif expects false although it has a problem.
    bool namesNoFile;
    std::string problem;
  } cases[] = {
      {dir.File("a.gif"), TInputState::isPicture, false, ""},
      {dir.File("none.gif"), TInputState::isMissing, true, "No such input file: \"" + dir.File("none.gif") + "\""},
      {dir.File("a.gif/x"), TInputState::isMissing, true, "No such input file: \"" + dir.File("a.gif/x") + "\""},
      {dir.File("folder"), TInputState::isFolder, true, "\"" + dir.File("folder") + "\" is a folder, not a picture"},
      {dir.File("fifo"), TInputState::isNotAFile, true, "Cannot read \"" + dir.File("fifo") + "\": it is a named pipe, not a file"},
      {dir.File("text.gif"), TInputState::isNoPicture, false,
       "\"" + dir.File("text.gif") + "\" is not a GIF: its content is none of GIF, BMP, JPEG or PNG"},
      {dir.File("text.png"), TInputState::isNoPicture, false,
       "\"" + dir.File("text.png") + "\" is not a picture: its content is none of GIF, BMP, JPEG or PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const TInputCheck check = CheckInputFile(c.input);
    EXPECT_EQ(check.State, c.state);
    EXPECT_EQ(check.NamesNoFile(), c.namesNoFile);
    EXPECT_EQ(check.Problem, c.problem);
  }
  EXPECT_EQ(CheckInputFile(dir.File("a.gif")).Kind, ikGIF);
}
