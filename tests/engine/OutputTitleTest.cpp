/*
 * Checks the rules for output names: which titles can serve as a file name, and which title,
 * series prefix and video path follow from an input. A refused title is matched by a fragment of
 * its explanation and an accepted one by an empty explanation, while the default names are
 * compared whole.
 */
#include <gtest/gtest.h>

#include "OutputTitle.h"

using namespace framvex;

TEST(OutputTitle, AFileNameIsAcceptedAnythingElseIsToldWhy) {
  struct Case {
    const char* name;
    // A std::string because the NUL row holds three characters with '\0' in the middle; a plain
    // pointer would end that title at "a".
    std::string title;
    const char* words;  // "" when the title is a file name
  } cases[] = {
      {"plain", "clip", ""},
      {"spaces, dots and a suffix", "my clip.v2_s", ""},
      {"leading dot", ".clip", ""},
      {"three dots", "...", ""},
      {"backslash is a character here", "a\\b", ""},
      {"UTF-8", "Gr\xc3\xbc\xc3\x9f" "e", ""},
      {"empty", "", "title is empty"},
      {"slash", "a/b", "contains \"/\""},
      {"slash alone", "/", "contains \"/\""},
      {"leading slash", "/etc/x", "contains \"/\""},
      {"climbing out", "../x", "contains \"/\""},
      {"NUL", std::string("a\0b", 3), "NUL character"},
      {"dot", ".", "names a folder"},
      {"dot dot", "..", "names a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = OutputTitleProblem(c.title);
    if (*c.words == '\0') {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
      // A NUL copied from the title into the message would cut it short for code that reads it as
      // a C string.
      EXPECT_EQ(problem.find('\0'), std::string::npos) << "the message itself is whole";
    }
  }
}

// The names outputs get when nobody named them: every client asks these.
TEST(OutputTitle, DefaultNamesOfAnInput) {
  // Just the last suffix is dropped, whatever its case: "a.b.GIF" gives "a.b". A leading dot
  // belongs to the name, so "/x/.hidden.gif" gives ".hidden".
  struct Case {
    const char* input;
    const char* title;
    const char* prefix;
    const char* video;  // in "out/"
  } cases[] = {
      {"gifs/anim.gif", "anim", "anim_", "out/anim.avi"},
      {"anim", "anim", "anim_", "out/anim.avi"},
      {"a.b.GIF", "a.b", "a.b_", "out/a.b.avi"},
      {"/x/.hidden.gif", ".hidden", ".hidden_", "out/.hidden.avi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(DefaultOutputTitle(c.input), c.title);
    EXPECT_EQ(SeriesPrefix(c.input), c.prefix);
    EXPECT_EQ(VideoOutputFile("out/", DefaultOutputTitle(c.input), vfAVI), c.video);
  }
  EXPECT_EQ(VideoOutputFile("", "t", static_cast<TVideoFormat>(200)), "t");
}
