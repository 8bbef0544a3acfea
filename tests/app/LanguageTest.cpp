// Language tables: lookups by exact key, missing and broken files, the shipped English file.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "AppFolders.h"
#include "Language.h"
#include "MsgBox.h"
#include "TestSupport.h"

namespace tolbex {
namespace {

// Checks how a language table loads an XML file by name from its folder and answers lookups by
// element name. The fixture replaces the message box with a hook that records each request in
// FBoxes, so a test can count the boxes a load raises as well as compare the translations. Most
// tests write small files into the temporary folder, build a TLanguage on it, then load and look
// up.
class LanguageTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetMsgBoxHook([this](const TMsgBoxRequest& request) {
      FBoxes.push_back(request);
      return idOK;
    });
  }
  // The hook captures this fixture, so it must be gone before the fixture is destroyed; a later
  // box would otherwise be pushed into a dead FBoxes.
  void TearDown() override { SetMsgBoxHook(nullptr); }
  std::vector<TMsgBoxRequest> FBoxes;
  testsupport::TTempDir FDir;
};

TEST_F(LanguageTest, TranslatesByExactKeyFromTheLoadedFile) {
  apptest::WriteText(FDir.File("Test.xml"),
                     "<Lang Id='1031'><btnOk>Gut</btnOk><btnCancel>Abbrechen</btnCancel><Empty/></Lang>");
  TLanguage table(FDir.Path());
  EXPECT_TRUE(table.LoadLanguage("Test"));
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_EQ(table.LanguageId(), "1031");
  EXPECT_EQ(table.LanguageName(), "Test");
  EXPECT_EQ(table.LanguageFile(), FDir.File("Test.xml"));
  struct TCase {
    const char* Key;
    const char* Expected;
  };
  // Case counts, so "BTNOK" and "btnok" miss "btnOk". An element without text and a key that isn't
  // there both give "", so a caller can't tell them apart.
  const TCase cases[] = {{"btnOk", "Gut"}, {"btnCancel", "Abbrechen"}, {"BTNOK", ""}, {"btnok", ""},
                         {"missing", ""},  {"Empty", ""},              {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(table.Translate(c.Key), c.Expected) << c.Key;
  EXPECT_TRUE(FBoxes.empty());
}

TEST_F(LanguageTest, MissingFileIsSilentAndKeepsAnEarlierLanguage) {
  // The folder is never created: building a table on it and looking up a key must neither fail nor
  // raise a box, which the last check of the test covers too.
  TLanguage none(FDir.File("no-folder/"));
  EXPECT_FALSE(none.IsLoaded());
  EXPECT_EQ(none.Translate("btnOk"), "");

  apptest::WriteText(FDir.File("A.xml"), "<L><k>a</k></L>");
  TLanguage table(FDir.Path());
  ASSERT_TRUE(table.LoadLanguage("A"));
  EXPECT_FALSE(table.LoadLanguage("Missing"));
  EXPECT_EQ(table.Translate("k"), "a");
  EXPECT_EQ(table.LanguageName(), "A");
  EXPECT_TRUE(FBoxes.empty());
}

TEST_F(LanguageTest, BrokenFileShowsOneBoxAndLeavesTheTableUnusableUntilAGoodLoad) {
  // The closing tag of the root is left out, which makes the XML malformed although the entry k
  // itself is complete.
  apptest::WriteText(FDir.File("Bad.xml"), "<L><k>a</k>");
  apptest::WriteText(FDir.File("Good.xml"), "<L><k>g</k></L>");
  TLanguage table(FDir.Path());
  EXPECT_FALSE(table.LoadLanguage("Bad"));
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Text, "Load language failed, please check!");
  EXPECT_EQ(FBoxes[0].Caption, "Error");
  EXPECT_EQ(FBoxes[0].Buttons, mbOK);
  EXPECT_FALSE(table.IsLoaded());
  EXPECT_EQ(table.Translate("k"), "");
  EXPECT_EQ(FBoxes.size(), 1u) << "lookups stay silent";
  EXPECT_TRUE(table.LoadLanguage("Good"));
  EXPECT_EQ(table.Translate("k"), "g");
}

// The program reads its language file before the window's message boxes exist: the failure
// is shown once they do, and only once.
TEST_F(LanguageTest, BrokenFileReadBeforeAnyBoxIsShownOnceABoxCanBe) {
  apptest::WriteText(FDir.File("Bad.xml"), "<L><k>a</k>");
  // Takes away the hook that SetUp installed, so the failing load has nowhere to show its box and
  // has to remember the failure.
  SetMsgBoxHook(nullptr);
  TLanguage table(FDir.Path());
  EXPECT_FALSE(table.LoadLanguage("Bad"));
  table.ShowUnshownFailure();  // still no box to show it in
  // Puts the recording hook back. That alone shows nothing; the remembered failure waits for the
  // next ShowUnshownFailure.
  SetUp();
  EXPECT_TRUE(FBoxes.empty());
  table.ShowUnshownFailure();
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Text, "Load language failed, please check!");
  EXPECT_EQ(FBoxes[0].Caption, "Error");
  table.ShowUnshownFailure();
  EXPECT_EQ(FBoxes.size(), 1u) << "once";
  // Shown at the load itself, it is not shown again.
  TLanguage shown(FDir.Path());
  // The hook is in place now, so the load itself raises the second box, and the call after it must
  // leave the count at 2.
  EXPECT_FALSE(shown.LoadLanguage("Bad"));
  shown.ShowUnshownFailure();
  EXPECT_EQ(FBoxes.size(), 2u);
}

TEST_F(LanguageTest, FirstLookupLoadsTheCurrentLanguageName) {
  // A new table's name is "Default": the first lookup tries Default.xml.
  apptest::WriteText(FDir.File("Default.xml"), "<L><k>d</k></L>");
  TLanguage table(FDir.Path());
  EXPECT_EQ(table.Translate("k"), "d");
}

TEST_F(LanguageTest, GlobalTranslateIsEmptyWithoutATable) {
  SetLanguageTable(nullptr);
  EXPECT_EQ(Translate("CUI_TBaseUI3Form_btnOkZiv"), "");
  apptest::WriteText(FDir.File("English.xml"), "<L><x>y</x></L>");
  auto table = std::make_unique<TLanguage>(FDir.Path());
  table->LoadLanguage("English");
  // The global takes over the table and the local pointer is empty afterwards, so the lookup goes
  // through the free Translate.
  SetLanguageTable(std::move(table));
  EXPECT_EQ(Translate("x"), "y");
  // The global table outlives the test; clearing it keeps later tests from finding this one's
  // entries.
  SetLanguageTable(nullptr);
}

TEST_F(LanguageTest, ShippedEnglishFileHasTheDialogButtonCaptions) {
  TLanguage table(ProgramDataDir() + "Languages/");
  ASSERT_TRUE(table.LoadLanguage("English")) << "data/Languages/English.xml is staged in the build tree";
  EXPECT_EQ(table.Translate("CUI_TBaseUI3Form_btnOkZiv"), "OK");
  EXPECT_EQ(table.Translate("CUI_TBaseUI3Form_btnCancelZiv"), "Cancel");
}

}  // namespace
}  // namespace tolbex
