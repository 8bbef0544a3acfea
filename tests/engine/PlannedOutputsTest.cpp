// What a task will write, asked before the run: the one rule both clients use to find two
// tasks meeting on one file and the files a run would replace.
#include <gtest/gtest.h>

#include <filesystem>

#include "framvex/PlannedOutputs.h"
#include "framvex/TaskDefaults.h"
#include "TestSupport.h"

using namespace framvex;
using namespace testsupport;

namespace {

// Sets no input file: the planned name of a video comes from its output path, so the rows built
// with this need no GIF.
TConvertFlagV Video(const std::string& output) {
  TConvertFlagV task;
  task.OutputPath = output;
  return task;
}

// The prefix comes from the input's stem, so a/anim.gif and b/anim.gif both write "anim_" names
// and can meet in one folder.
TConvertFlagV Series(const std::string& input, const std::string& folder, TGPImageType format = gitPNG) {
  TConvertFlagV task;
  task.InputFile = input;
  task.OutputPath = folder;
  task.ImagePrefix = std::filesystem::path(input).stem().string() + "_";
  task.ImageFormat = format;
  return task;
}

}  // namespace

TEST(PlannedOutputs, TasksMeetOnlyOnTheSameFile) {
  TTempDir dir;
  for (const char* folder : {"a", "b", "c", "out"}) std::filesystem::create_directories(dir.File(folder));
  MakeGif(dir.File("a/anim.gif"), SolidAnimation(8, 6, 3, 10, 0));
  MakeGif(dir.File("b/anim.gif"), SolidAnimation(8, 6, 3, 10, 0));
  MakeGif(dir.File("c/anim.gif"), SolidAnimation(8, 6, 12, 10, 0));  // anim_01 ... anim_12
  MakeGif(dir.File("other.gif"), SolidAnimation(8, 6, 3, 10, 0));
  // A GIF signature with nothing after it, so its frames cannot be counted and the series made
  // from it cannot be listed.
  testsupport::WriteFileBytes(dir.File("b/broken.gif"), {'G', 'I', 'F', '8', '9', 'a'});
  const std::string out = dir.File("out/");
  struct TCase {
    const char* Name;
    TConvertMode Mode;
    std::vector<TConvertFlagV> Tasks;
    bool Clash;
    // Positions in Tasks of the two that meet. File is the shared output as the second of them
    // spells it, which is why the first row expects "a/../out//x.avi". All three go unchecked when
    // Clash is false.
    size_t First, Second;
    std::string File;
  };
  // In the z, y, y, z row, task 2 repeats the file of task 1 before task 3 repeats that of task 0,
  // so the pair 1 and 2 is reported. Series meet by the names they write, not by prefix: 3 frames
  // give anim_1.png and 12 frames give anim_01.png, so those two share nothing.
  const TCase cases[] = {
      {"two spellings of one video", cmVideo, {Video(out + "x.avi"), Video(dir.File("a/../out//x.avi"))}, true, 0, 1,
       dir.File("a/../out//x.avi")},
      {"the first pair the list meets", cmVideo,
       {Video(out + "z.avi"), Video(out + "y.avi"), Video(out + "y.avi"), Video(out + "z.avi")}, true, 1, 2,
       out + "y.avi"},
      {"other videos", cmVideo, {Video(out + "x.avi"), Video(out + "y.avi")}, false, 0, 0, ""},
      {"series of one name and count", cmImageSerial,
       {Series(dir.File("other.gif"), out), Series(dir.File("a/anim.gif"), out), Series(dir.File("b/anim.gif"), out)},
       true, 1, 2, out + "anim_1.png"},
      {"series of one name, numbered apart", cmImageSerial,
       {Series(dir.File("a/anim.gif"), out), Series(dir.File("c/anim.gif"), out)}, false, 0, 0, ""},
      {"series in other formats", cmImageSerial,
       {Series(dir.File("a/anim.gif"), out), Series(dir.File("b/anim.gif"), out, gitJPEG)}, false, 0, 0, ""},
      {"series in other folders", cmImageSerial,
       {Series(dir.File("a/anim.gif"), out), Series(dir.File("b/anim.gif"), dir.File("b/"))}, false, 0, 0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Pointers into c.Tasks, pushed in its order, so that the indices reported by the search are
    // positions in Tasks.
    std::vector<const TConvertFlagV*> asked;
    for (const TConvertFlagV& t : c.Tasks) asked.push_back(&t);
    const auto clash = FindOutputClash(asked, c.Mode);
    ASSERT_EQ(clash.has_value(), c.Clash);
    if (!clash) continue;
    EXPECT_EQ(clash->First, c.First);
    EXPECT_EQ(clash->Second, c.Second);
    EXPECT_EQ(clash->File, c.File);
  }

  // A task left out (null) meets nothing; a series that cannot be listed is named, not met.
  const TConvertFlagV a = Series(dir.File("a/anim.gif"), out), b = Series(dir.File("b/anim.gif"), out);
  // Asked together, a and b would meet on anim_1.png, as a row above shows. The null in place of
  // either one is what leaves nothing to meet.
  EXPECT_FALSE(FindOutputClash({&a, nullptr}, cmImageSerial));
  EXPECT_FALSE(FindOutputClash({nullptr, &b}, cmImageSerial));
  TConvertFlagV broken = Series(dir.File("b/broken.gif"), out);
  // Series() made this prefix "broken_", which could never meet a's names. With "anim_" the
  // missing clash shows that an unlisted series is left out of the comparison.
  broken.ImagePrefix = "anim_";
  std::vector<TUnlistedOutput> unlisted;
  EXPECT_FALSE(FindOutputClash({&a, &broken}, cmImageSerial, &unlisted));
  ASSERT_EQ(unlisted.size(), 1u);
  // The index is the position in the list that was asked, where the broken series comes second.
  EXPECT_EQ(unlisted[0].Index, 1u);
  EXPECT_FALSE(unlisted[0].Reason.empty());
}

TEST(PlannedOutputs, ExistingOutputsAreWhatTheRunWouldReplace) {
  TTempDir dir;
  std::filesystem::create_directories(dir.File("out"));
  MakeGif(dir.File("anim.gif"), SolidAnimation(8, 6, 12, 10, 0));
  const std::string out = dir.File("out/");
  const TConvertFlagV series = Series(dir.File("anim.gif"), out);
  // Numbers start at 1 and are padded to the width of the frame count: 12 frames need two digits,
  // so the names run from anim_01.png to anim_12.png.
  EXPECT_EQ(PlannedOutputs(series, cmImageSerial).size(), 12u);
  EXPECT_EQ(PlannedOutputs(series, cmImageSerial).front(), out + "anim_01.png");
  EXPECT_TRUE(ExistingOutputs(series, cmImageSerial).empty());
  testsupport::WriteFileBytes(out + "anim_07.png", {'m'});
  testsupport::WriteFileBytes(out + "anim_7.png", {'m'});  // not a name of this series
  EXPECT_EQ(ExistingOutputs(series, cmImageSerial), std::vector<std::string>{out + "anim_07.png"});

  const TConvertFlagV video = Video(out + "v.avi");
  EXPECT_EQ(PlannedOutputs(video, cmVideo), std::vector<std::string>{out + "v.avi"});
  EXPECT_TRUE(ExistingOutputs(video, cmVideo).empty());
  std::filesystem::create_directory(out + "v.avi");
  EXPECT_TRUE(ExistingOutputs(video, cmVideo).empty()) << "a folder is no file the run replaces";
  const TConvertFlagV other = Video(out + "w.avi");
  testsupport::WriteFileBytes(other.OutputPath, {'o'});
  EXPECT_EQ(ExistingOutputs(other, cmVideo), std::vector<std::string>{other.OutputPath});
  // An image series has no encoder limit; a video is asked of the encoder.
  TConvertFlagV wide = Video(out + "wide.avi");
  // Starting from the AVI defaults leaves the size as the one thing this test changes.
  wide.VideoConfig = FormatVideoDefaults(vfAVI);
  wide.VideoConfig.Width = 9000;
  wide.VideoConfig.Height = 100;
  // The same 9000 x 100 settings are asked in both modes, so the mode alone decides whether the
  // width is a problem.
  EXPECT_EQ(PlannedOutputProblem(wide, cmImageSerial), "");
  EXPECT_NE(PlannedOutputProblem(wide, cmVideo).find("8188 pixels wide"), std::string::npos)
      << PlannedOutputProblem(wide, cmVideo);
  // Height and the other settings stay as they were, so the empty answer shows that the width
  // caused the refusal.
  wide.VideoConfig.Width = 320;
  EXPECT_EQ(PlannedOutputProblem(wide, cmVideo), "");
}
