// Two checked tasks of one run that would write the same output are found before the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestSupport.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "OutputClash.h"
#include "TestSupport.h"

namespace tolbex {
namespace {

class OutputClashTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(FDir.File("one"));
    std::filesystem::create_directories(FDir.File("two"));
    FProj = std::make_unique<TGSProj>(FConfig, TRunFolders{FDir.File("temp/"), FDir.File("lib/")});
    FProj->UseInputFolder = false;
    FProj->OutputFolder = FDir.File("out/");
  }
  TGSTask& Add(const std::string& name) {
    apptest::WriteAnimatedGif(FDir.File(name), 8, 6, 2);
    return FProj->AddFile(FDir.File(name));
  }

  testsupport::TTempDir FDir;
  TGSConfig FConfig;
  std::unique_ptr<TGSProj> FProj;
};

TEST_F(OutputClashTest, SameTitleInOneFolder) {
  Add("one/anim.gif");
  TGSTask& second = Add("two/anim.gif");
  const std::string text = FindOutputClash(*FProj, false);
  EXPECT_NE(text.find(FDir.File("out/anim.avi")), std::string::npos) << text;
  // Unchecked, or given its own title, it no longer collides.
  second.Checked = false;
  EXPECT_EQ(FindOutputClash(*FProj, false), "");
  second.Checked = true;
  second.OutputTitle = "anim-2";
  EXPECT_EQ(FindOutputClash(*FProj, false), "");
}

TEST_F(OutputClashTest, FolderSpellingsOfOneFolderCollide) {
  Add("one/anim.gif");
  Add("two/anim.gif");
  FProj->UseInputFolder = true;
  EXPECT_EQ(FindOutputClash(*FProj, false), "");
  // The second task's output lands in the first one's folder under another spelling.
  FProj->Tasks.Items(1)->OutputTitle = "../one/./anim";
  EXPECT_NE(FindOutputClash(*FProj, false), "");
}

TEST_F(OutputClashTest, ImageSeriesOfTheSameNameAndFormat) {
  TGSTask& a = Add("one/anim.gif");
  TGSTask& b = Add("two/anim.gif");
  a.ImageFormat = b.ImageFormat = framvex::gitPNG;
  // Series take the input's name, not the title: a new title does not separate them.
  b.OutputTitle = "other";
  EXPECT_NE(FindOutputClash(*FProj, true), "");
  // Other extensions are other files.
  b.ImageFormat = framvex::gitJPEG;
  EXPECT_EQ(FindOutputClash(*FProj, true), "");
  // And a video run of the same tasks is fine now.
  EXPECT_EQ(FindOutputClash(*FProj, false), "");
}

TEST_F(OutputClashTest, SeriesOfOneNameNumberedApartDoNotMeet) {
  // anim_1 ... anim_2 beside anim_01 ... anim_12: no picture of one replaces one of the other.
  Add("one/anim.gif");
  apptest::WriteAnimatedGif(FDir.File("two/anim.gif"), 8, 6, 12);
  TGSTask& many = FProj->AddFile(FDir.File("two/anim.gif"));
  EXPECT_EQ(FindOutputClash(*FProj, true), "");
  // A third of twelve frames writes the second one's names.
  std::filesystem::create_directories(FDir.File("three"));
  apptest::WriteAnimatedGif(FDir.File("three/anim.gif"), 8, 6, 12);
  FProj->AddFile(FDir.File("three/anim.gif"));
  const std::string text = FindOutputClash(*FProj, true);
  EXPECT_NE(text.find(FDir.File("out/anim_01.png")), std::string::npos) << text;
  many.Checked = false;
  EXPECT_EQ(FindOutputClash(*FProj, true), "");
}

}  // namespace
}  // namespace tolbex
