// The command-line forms: input; input output-file; input format [quality];
// input output-folder format [quality].
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "CmdLine.h"
#include "TestSupport.h"

namespace tolbex {
namespace {

TEST(CmdLineTest, Forms) {
  testsupport::TTempDir dir;
  const std::string gif = dir.File("a.gif");
  // The only file created here, so missing.gif names nothing. The bare signature is enough for the
  // cases below to expect it accepted as input.
  apptest::WriteText(gif, "GIF89a");
  struct TCase {
    std::vector<std::string> Args;
    // In order: mode, input, output, format, quality, and the positions of unread words. Positions
    // count from 1 with the input as the first, so in gif, /out/b.avi, 50, x the unread words are
    // 3 and 4.
    TCmdLine Expected;
  };
  // With a format word, an unusable quality such as x, abc or 0 falls back to 90 and is not listed
  // as unread. In gif, png, 60, 70 the quality is 70 and position 3 is reported.
  const TCase cases[] = {
      {{}, {false, "", "", "", 0, {}}},
      {{dir.File("missing.gif")}, {false, "", "", "", 0, {}}},
      {{dir.Path()}, {false, "", "", "", 0, {}}},  // a folder is no input file
      {{dir.File("missing.gif"), "png", "75"}, {false, "", "", "", 0, {}}},
      {{gif}, {true, gif, "", "", 0, {}}},
      {{gif, "/out/b.avi"}, {true, gif, "/out/b.avi", "", 0, {}}},
      {{gif, "png"}, {true, gif, "", "png", 90, {}}},
      {{gif, "png", "75"}, {true, gif, "", "png", 75, {}}},
      {{gif, "/out/", "jpeg"}, {true, gif, "/out/", "jpeg", 90, {}}},
      {{gif, "/out/", "JPEG", "40"}, {true, gif, "/out/", "JPEG", 40, {}}},
      {{gif, "bitmap", "x"}, {true, gif, "", "bitmap", 90, {}}},
      {{gif, "Bitmap", "0"}, {true, gif, "", "Bitmap", 90, {}}},
      {{gif, "/out/b.avi", "50"}, {true, gif, "/out/b.avi", "", 0, {3}}},  // no format word: ignored, and said
      {{gif, "/out/b.avi", "50", "x"}, {true, gif, "/out/b.avi", "", 90, {3, 4}}},
      // The words framvex-convert takes mean the same here.
      {{gif, "bmp"}, {true, gif, "", "bmp", 90, {}}},
      {{gif, "/out/", "JPG", "0"}, {true, gif, "/out/", "JPG", 90, {}}},
      {{gif, "jpeg", "0"}, {true, gif, "", "jpeg", 90, {}}},
      {{gif, "/out/", "gif"}, {true, gif, "/out/", "", 0, {3}}},
      {{gif, "png", "jpeg"}, {true, gif, "", "png", 90, {}}},
      {{gif, "/out/", "png", "abc"}, {true, gif, "/out/", "png", 90, {}}},
      {{gif, "png", "60", "70"}, {true, gif, "", "png", 70, {3}}},  // a fourth argument wins
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets keep word borders visible, so an argument containing a space cannot look like two.
    for (const auto& a : c.Args) shown += "[" + a + "]";
    // Names the failing case in each message below, as all cases share the same lines.
    SCOPED_TRACE(shown);
    const TCmdLine cmd = ParseCmdLine(c.Args);
    // EXPECT lets the remaining fields and cases be checked after a mismatch.
    EXPECT_EQ(cmd.CmdLineMode, c.Expected.CmdLineMode);
    EXPECT_EQ(cmd.CmdInputFile, c.Expected.CmdInputFile);
    EXPECT_EQ(cmd.CmdOutputPath, c.Expected.CmdOutputPath);
    // The format is compared as typed: JPEG stays in capitals and jpg is not turned into jpeg.
    EXPECT_EQ(cmd.CmdImageFormat, c.Expected.CmdImageFormat);
    EXPECT_EQ(cmd.CmdImageQuality, c.Expected.CmdImageQuality);
    EXPECT_EQ(cmd.Unread, c.Expected.Unread);
  }
}

}  // namespace
}  // namespace tolbex
