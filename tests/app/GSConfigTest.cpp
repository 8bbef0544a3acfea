// The settings object and its file: every property through Save and Load, the tolerant
// reader, the Modified rules and the all-or-nothing replacement of the file.
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "TestSupport.h"
#include "util/Log.h"

namespace tolbex {
namespace {

using framvex::TGPImageType;
using framvex::TVideoFormat;
using framvex::TVQuality;

// Every property away from its default.
void SetAllProperties(TGSConfig& c) {
  // Every value here must differ from its default, which the round-trip test checks property by
  // property. A property added to ClassProps needs a line here, or that test reports it as not
  // exercised.
  c.SetInstallTracked(true);
  c.SetDefImageFormat(framvex::gitJPEG);
  c.SetDefImageQuality(77);
  // The literal is split because a hex escape takes in all hex digits that follow, and the d and e
  // of deos are such digits. The accented letter, & and the angle brackets test encoding and
  // escaping, and the final slash is there because loading would add one.
  c.SetDefOutputDir("/home/u/V\xC3\xAD" "deos & <more>/");
  c.SetDefUseInputDir(false);
  c.SetDefVersion(3);
  c.SetDefFPS(30);
  c.SetPreviewLoop(true);
  c.SetDefVideoQuality(framvex::vqCustom);
  c.SetDefVideoFormat(framvex::vfMP4);
  c.SetDefVideoBitrate(1234000);
  c.SetDefOutputSuffix("_small");
  c.SetDefImageStays(0.125);
  c.SetPartnerStatus(2);
  c.SetHelpPageUrl("https://help.test/a?b=1");
  c.SetSupportPageUrl("https://support.test/");
  c.SetPartnerHomeUrl("https://partner.test/");
  c.SetPartnerServer("127.0.0.1:8080");
  c.SetGoOnAfterFailure(true);
}

class GSConfigTest : public ::testing::Test {
protected:
  std::string File() const { return FDir.File("ConfigSet.gsset"); }
  testsupport::TTempDir FDir;
};

TEST_F(GSConfigTest, EveryPropertyRoundTripsThroughSaveAndLoad) {
  TGSConfig saved;
  saved.SetSettingsFile(File());
  SetAllProperties(saved);
  // The setters have marked the object modified, so it is written without being forced; the tests
  // that save an object still at its defaults pass true.
  ASSERT_TRUE(saved.Save(false));

  TGSConfig loaded;
  const TGSConfig defaults;
  loaded.SetSettingsFile(File());
  loaded.Load();
  ASSERT_TRUE(loaded.Loaded());
  for (const TPropInfo& prop : TGSConfig::ClassProps()) {
    // Without this check a property left at its default would pass the next one even if it were
    // never written or read.
    EXPECT_NE(saved.GetPropText(prop), defaults.GetPropText(prop)) << prop.Name << " is not exercised";
    EXPECT_EQ(loaded.GetPropText(prop), saved.GetPropText(prop)) << prop.Name;
  }
  // GetPropText is used on both sides above, so a mistake in it could cancel out. The getters are
  // compared with the literal values that were set.
  EXPECT_TRUE(loaded.InstallTracked());
  EXPECT_EQ(loaded.DefImageFormat(), framvex::gitJPEG);
  EXPECT_EQ(loaded.DefImageQuality(), 77);
  EXPECT_EQ(loaded.DefOutputDir(), saved.DefOutputDir());
  EXPECT_FALSE(loaded.DefUseInputDir());
  EXPECT_EQ(loaded.DefVersion(), 3);
  EXPECT_EQ(loaded.DefFPS(), 30);
  EXPECT_TRUE(loaded.PreviewLoop());
  EXPECT_EQ(loaded.DefVideoQuality(), framvex::vqCustom);
  EXPECT_EQ(loaded.DefVideoFormat(), framvex::vfMP4);
  EXPECT_EQ(loaded.DefVideoBitrate(), 1234000);
  EXPECT_EQ(loaded.DefOutputSuffix(), "_small");
  EXPECT_DOUBLE_EQ(loaded.DefImageStays(), 0.125);
  EXPECT_EQ(loaded.PartnerStatus(), 2);
  EXPECT_EQ(loaded.PartnerServer(), "127.0.0.1:8080");
  EXPECT_TRUE(loaded.GoOnAfterFailure());
}

TEST_F(GSConfigTest, FileIsUtf16XmlWithConfigRootAttributesAndDeclaredOrder) {
  TGSConfig config;
  config.SetSettingsFile(File());
  ASSERT_TRUE(config.Save(true));
  // Looked at as raw bytes because pugixml detects the encoding by itself and would load a UTF-8
  // file just as well. FF FE is the byte order mark, and '<' followed by a zero byte has its low
  // byte first.
  const std::string bytes = apptest::ReadText(File());
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
  EXPECT_EQ(bytes[2], '<');
  EXPECT_EQ(bytes[3], '\0') << "UTF-16 little endian";

  pugi::xml_document document;
  // pugixml drops the XML declaration unless parse_declaration asks for it; without the flag
  // first_child would be the root element.
  ASSERT_TRUE(document.load_file(File().c_str(), pugi::parse_default | pugi::parse_declaration));
  const pugi::xml_node declaration = document.first_child();
  ASSERT_EQ(declaration.type(), pugi::node_declaration);
  EXPECT_STREQ(declaration.attribute("version").value(), "1.0");
  EXPECT_STREQ(declaration.attribute("encoding").value(), "UTF-16");
  const pugi::xml_node root = document.document_element();
  EXPECT_STREQ(root.name(), "Config");
  EXPECT_STREQ(root.attribute("project").value(), "GS");
  EXPECT_STREQ(root.attribute("version").value(), "1.0.0");

  std::vector<std::string> names;
  for (const pugi::xml_node child : root.children()) names.push_back(child.name());
  const std::vector<std::string> expected{
      "InstallTracked", "DefImageFormat", "DefImageQuality", "DefOutputDir",   "DefUseInputDir",
      "DefVersion",     "DefFPS",         "PreviewLoop",     "DefVideoQuality", "DefVideoFormat",
      "DefVideoBitrate", "DefOutputSuffix", "DefImageStays", "PartnerStatus",  "HelpPageUrl",
      "SupportPageUrl", "PartnerHomeUrl", "PartnerServer", "GoOnAfterFailure"};
  EXPECT_EQ(names, expected);
  EXPECT_STREQ(root.child("DefVideoFormat").text().get(), "vfAVI");
  EXPECT_STREQ(root.child("DefUseInputDir").text().get(), "True");
  EXPECT_STREQ(root.child("PartnerServer").text().get(), "") << "the shipped partner server is empty";

  // Indented: every element on its own line.
  const std::u16string text(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  // The text starts after the two bytes of the mark and is taken as 16-bit units. The match needs
  // two spaces of indentation and bare line feeds; a carriage return before the second one would
  // break it.
  EXPECT_NE(text.find(u"\n  <DefFPS>25</DefFPS>\n"), std::u16string::npos);
}

TEST_F(GSConfigTest, TolerantLoad) {
  struct TCase {
    const char* Name;
    const char* Content;
    std::function<void(const TGSConfig&)> Check;
  };
  const TCase cases[] = {
      {"another root name still loads", "<Settings project='x'><DefFPS>12</DefFPS></Settings>",
       [](const TGSConfig& c) { EXPECT_EQ(c.DefFPS(), 12); }},
      {"elements in another order",
       "<Config><PartnerStatus>1</PartnerStatus><DefOutputSuffix>s</DefOutputSuffix><DefFPS>15</DefFPS></Config>",
       [](const TGSConfig& c) {
         EXPECT_EQ(c.PartnerStatus(), 1);
         EXPECT_EQ(c.DefOutputSuffix(), "s");
         EXPECT_EQ(c.DefFPS(), 15);
       }},
      {"unknown element ignored, missing property keeps its default",
       "<Config><NoSuchThing>9</NoSuchThing><!-- note --><DefImageQuality>50</DefImageQuality></Config>",
       [](const TGSConfig& c) {
         EXPECT_EQ(c.DefImageQuality(), 50);
         EXPECT_EQ(c.DefFPS(), 25);
         EXPECT_TRUE(c.DefUseInputDir());
       }},
      {"Boolean yes leaves the value", "<Config><PreviewLoop>yes</PreviewLoop><DefUseInputDir>yes</DefUseInputDir></Config>",
       [](const TGSConfig& c) {
         // The two defaults are opposite, False and True, and both survive, so yes is read neither
         // as true nor as false.
         EXPECT_FALSE(c.PreviewLoop());
         EXPECT_TRUE(c.DefUseInputDir());
       }},
      {"member names ignore letter case", "<Config><PreviewLoop>true</PreviewLoop><DefVideoQuality>VQLOW</DefVideoQuality></Config>",
       [](const TGSConfig& c) {
         EXPECT_TRUE(c.PreviewLoop());
         EXPECT_EQ(c.DefVideoQuality(), framvex::vqLow);
       }},
      {"integer abc gives 0", "<Config><DefFPS>abc</DefFPS><DefVideoBitrate>99999999999</DefVideoBitrate></Config>",
       [](const TGSConfig& c) {
         // Unlike a Boolean or an enumeration, an unreadable integer does not keep the default of
         // 25 but becomes 0. 99999999999 is past 2147483647 and also gives 0, not a wrapped or
         // capped number.
         EXPECT_EQ(c.DefFPS(), 0);
         EXPECT_EQ(c.DefVideoBitrate(), 0) << "too large for 32 bits";
       }},
      {"unknown enumeration names leave the value",
       "<Config><DefVideoQuality>vqSuper</DefVideoQuality><DefImageFormat>gitTIFF</DefImageFormat></Config>",
       [](const TGSConfig& c) {
         EXPECT_EQ(c.DefVideoQuality(), framvex::vqHigh);
         EXPECT_EQ(c.DefImageFormat(), framvex::gitPNG);
       }},
      {"a float written with a decimal comma", "<Config><DefImageStays>0,75</DefImageStays></Config>",
       [](const TGSConfig& c) { EXPECT_DOUBLE_EQ(c.DefImageStays(), 0.75); }},
      {"a float that is no number gives 0", "<Config><DefImageStays>1.5x</DefImageStays></Config>",
       [](const TGSConfig& c) { EXPECT_DOUBLE_EQ(c.DefImageStays(), 0); }},
      {"values are taken unchanged, not range-checked",
       "<Config><DefImageQuality>150</DefImageQuality><DefVideoFormat>vfFLV</DefVideoFormat></Config>",
       [](const TGSConfig& c) {
         EXPECT_EQ(c.DefImageQuality(), 150);
         EXPECT_EQ(c.DefVideoFormat(), framvex::vfFLV);
         EXPECT_EQ(c.DefaultVideoFormat(), framvex::vfAVI) << "new tasks still get AVI";
       }},
      {"the placeholder pages earlier versions stored read as unset",
       "<Config><HelpPageUrl>https://www.vorlane.example/quorrin/help/</HelpPageUrl>"
       "<SupportPageUrl>https://www.vorlane.example/support/</SupportPageUrl></Config>",
       [](const TGSConfig& c) {
         EXPECT_EQ(c.HelpPageUrl(), "");
         EXPECT_EQ(c.SupportPageUrl(), "");
       }},
      {"pages the maker named are kept",
       "<Config><HelpPageUrl>https://www.vorlane.example/quorrin/help/v2/</HelpPageUrl>"
       "<SupportPageUrl>https://support.test/</SupportPageUrl></Config>",
       [](const TGSConfig& c) {
         // Only the exact placeholder address is dropped. This one begins with it and goes on with
         // v2/, so a comparison of the beginnings alone would lose it.
         EXPECT_EQ(c.HelpPageUrl(), "https://www.vorlane.example/quorrin/help/v2/");
         EXPECT_EQ(c.SupportPageUrl(), "https://support.test/");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    apptest::WriteText(File(), c.Content);
    TGSConfig config;
    config.SetSettingsFile(File());
    config.Load();
    EXPECT_TRUE(config.Loaded());
    EXPECT_TRUE(config.Modified()) << "loading marks the object modified";
    c.Check(config);
  }
}

TEST_F(GSConfigTest, MissingOrMalformedFileLeavesTheDefaultsSilently) {
  // The cast gives the list one element type; a bare nullptr beside string literals could not be
  // deduced. Null stands for no file at all.
  for (const char* content : {static_cast<const char*>(nullptr), "<Config><DefFPS>30</DefFPS>", "not xml at all", ""}) {
    SCOPED_TRACE(content ? content : "(no file)");
    std::filesystem::remove(File());
    if (content) apptest::WriteText(File(), content);
    TGSConfig config;
    config.SetSettingsFile(File());
    config.Load();
    EXPECT_FALSE(config.Loaded());
    // The second content has a complete DefFPS of 30 inside a root that is never closed. Still
    // being at 25 shows that a broken file is refused whole, not applied up to the error.
    EXPECT_EQ(config.DefFPS(), 25);
    EXPECT_FALSE(config.Modified());
  }
}

TEST_F(GSConfigTest, LoadTwiceReadsTheFileOnce) {
  apptest::WriteText(File(), "<Config><DefFPS>30</DefFPS></Config>");
  TGSConfig config;
  config.SetSettingsFile(File());
  config.Load();
  apptest::WriteText(File(), "<Config><DefFPS>60</DefFPS></Config>");
  // The object has already loaded, so this call leaves the file alone; 60 below would mean that a
  // second Load can overwrite the settings in use.
  config.Load();
  EXPECT_EQ(config.DefFPS(), 30);

  // A load that found nothing does not count.
  TGSConfig late;
  late.SetSettingsFile(FDir.File("later.gsset"));
  late.Load();
  apptest::WriteText(late.SettingsFile(), "<Config><DefFPS>50</DefFPS></Config>");
  late.Load();
  EXPECT_EQ(late.DefFPS(), 50);
}

TEST_F(GSConfigTest, ModifiedRules) {
  struct TCase {
    const char* Name;
    std::function<void(TGSConfig&)> SameValue;  // nullptr for plain fields
    std::function<void(TGSConfig&)> NewValue;
    bool Notifying;
  };
  // The SameValue setters repeat the defaults, such as quality 100, DefVersion 8 and 25 FPS, so a
  // default changed in TGSConfig has to change here too. DefImageStays goes from 0 to 1e-9, which
  // a comparison with a coarser tolerance would take for no change.
  const TCase cases[] = {
      {"DefImageFormat", [](TGSConfig& c) { c.SetDefImageFormat(framvex::gitPNG); },
       [](TGSConfig& c) { c.SetDefImageFormat(framvex::gitBMP); }, true},
      {"DefImageQuality", [](TGSConfig& c) { c.SetDefImageQuality(100); }, [](TGSConfig& c) { c.SetDefImageQuality(99); }, true},
      {"DefOutputDir", [](TGSConfig& c) { c.SetDefOutputDir(""); }, [](TGSConfig& c) { c.SetDefOutputDir("/o/"); }, true},
      {"DefUseInputDir", [](TGSConfig& c) { c.SetDefUseInputDir(true); }, [](TGSConfig& c) { c.SetDefUseInputDir(false); }, true},
      {"DefVersion", [](TGSConfig& c) { c.SetDefVersion(8); }, [](TGSConfig& c) { c.SetDefVersion(9); }, true},
      {"DefFPS", [](TGSConfig& c) { c.SetDefFPS(25); }, [](TGSConfig& c) { c.SetDefFPS(24); }, true},
      {"DefVideoQuality", [](TGSConfig& c) { c.SetDefVideoQuality(framvex::vqHigh); },
       [](TGSConfig& c) { c.SetDefVideoQuality(framvex::vqLow); }, true},
      {"DefVideoFormat", [](TGSConfig& c) { c.SetDefVideoFormat(framvex::vfAVI); },
       [](TGSConfig& c) { c.SetDefVideoFormat(framvex::vfMKV); }, true},
      {"DefVideoBitrate", [](TGSConfig& c) { c.SetDefVideoBitrate(0); }, [](TGSConfig& c) { c.SetDefVideoBitrate(1); }, true},
      {"DefOutputSuffix", [](TGSConfig& c) { c.SetDefOutputSuffix(""); }, [](TGSConfig& c) { c.SetDefOutputSuffix("_"); }, true},
      {"DefImageStays", [](TGSConfig& c) { c.SetDefImageStays(0); }, [](TGSConfig& c) { c.SetDefImageStays(1e-9); }, true},
      {"PreviewLoop", nullptr, [](TGSConfig& c) { c.SetPreviewLoop(true); }, false},
      {"InstallTracked", nullptr, [](TGSConfig& c) { c.SetInstallTracked(true); }, false},
      {"PartnerStatus", nullptr, [](TGSConfig& c) { c.SetPartnerStatus(2); }, false},
      {"PartnerServer", nullptr, [](TGSConfig& c) { c.SetPartnerServer("h"); }, false},
      {"GoOnAfterFailure", nullptr, [](TGSConfig& c) { c.SetGoOnAfterFailure(true); }, false},
      {"HelpPageUrl", nullptr, [](TGSConfig& c) { c.SetHelpPageUrl("u"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TGSConfig config;
    int changes = 0;
    config.OnChange = [&](TPersistent&) { ++changes; };
    EXPECT_FALSE(config.Modified());
    if (c.SameValue) {
      c.SameValue(config);
      EXPECT_FALSE(config.Modified()) << "setting the current value is no change";
    }
    c.NewValue(config);
    EXPECT_EQ(config.Modified(), c.Notifying);
    // The handler was already in place for the same-value call, so a count of exactly 1 also shows
    // that this call did not notify.
    EXPECT_EQ(changes, c.Notifying ? 1 : 0);
  }
}

TEST_F(GSConfigTest, DerivedOperations) {
  struct TCase {
    bool Tracked;
    int Status;
    bool NeedsCheck;
    bool Partner;
  };
  // A check is needed while the install is not tracked or the status is still 0: {false, 2} needs
  // one in spite of its status, {true, -3} does not. Of the statuses tried only 2 makes a partner,
  // and tracking plays no part in that.
  const TCase cases[] = {{false, 0, true, false}, {true, 0, true, false}, {false, 2, true, true},
                         {true, 2, false, true},  {true, 1, false, false}, {true, -3, false, false}};
  for (const auto& c : cases) {
    TGSConfig config;
    config.SetInstallTracked(c.Tracked);
    config.SetPartnerStatus(c.Status);
    EXPECT_EQ(config.NeedsPartnerCheck(), c.NeedsCheck) << c.Tracked << " " << c.Status;
    EXPECT_EQ(config.IsPartner(), c.Partner) << c.Status;
  }
  TGSConfig config;
  config.SetDefVideoFormat(framvex::vfWMV);
  EXPECT_EQ(config.DefaultVideoFormat(), framvex::vfAVI);
  // Called before the temporary object below, whose default file lies in the test home; this
  // fixture does not set that home itself.
  const std::string home = apptest::UseTestHome();
  EXPECT_EQ(TGSConfig().SettingsFile(), home + "data/Vorlane/Quorrin/ConfigSet.gsset");
}

TEST_F(GSConfigTest, SaveReplacesTheFileWholeAndKeepsItsPermissions) {
  TGSConfig config;
  config.SetSettingsFile(File());
  ASSERT_TRUE(config.Save(true));
  ::chmod(File().c_str(), 0640);
  // The mode 0640 is set between two saves. A save that puts a new file in the old one's place has
  // to carry the mode over, or the file would end up with the mode of the new one.
  config.SetDefFPS(12);
  ASSERT_TRUE(config.Save(true));
  EXPECT_EQ(FDir.List(), std::vector<std::string>{"ConfigSet.gsset"}) << "no temporary file stays behind";
  struct stat st {};
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  TGSConfig check;
  check.SetSettingsFile(File());
  check.Load();
  EXPECT_EQ(check.DefFPS(), 12);
}

TEST_F(GSConfigTest, SaveThroughASymbolicLinkReplacesItsTarget) {
  const std::string target = FDir.File("real.gsset");
  apptest::WriteText(target, "<Config/>");
  std::filesystem::create_symlink(target, File());
  TGSConfig config;
  config.SetSettingsFile(File());
  config.SetDefFPS(10);
  // Renaming a new file onto the link's own path would replace the link and leave the target as it
  // was, so Save has to work on the target. That is why check reads through the target's own name.
  ASSERT_TRUE(config.Save(true));
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
  TGSConfig check;
  check.SetSettingsFile(target);
  check.Load();
  EXPECT_EQ(check.DefFPS(), 10);
}

TEST_F(GSConfigTest, FailedWritesRaiseAndLoseNothing) {
  const std::string old = "<Config><DefFPS>30</DefFPS></Config>";
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;
    std::function<void()> Undo;
  };
  rlimit savedLimit{};
  ::getrlimit(RLIMIT_FSIZE, &savedLimit);
  // Renaming over a file needs write permission on its folder only, so the mode 0444 has to be
  // noticed by other means for Save to raise.
  const TCase cases[] = {
      {"read-only file", [&] { ::chmod(File().c_str(), 0444); }, [&] { ::chmod(File().c_str(), 0644); }},
      {"disk full while writing",
       [&] {
         // A file size limit makes the write fail part-way, as a full disk does.
         std::signal(SIGXFSZ, SIG_IGN);
         // With SIGXFSZ ignored, a write past the limit fails with EFBIG; by default the signal
         // would end the test process.
         rlimit small = savedLimit;
         // Only the soft limit goes down, so Undo may raise it again without privileges. 256 bytes
         // hold 128 UTF-16 characters, less than the names of the 19 elements need.
         small.rlim_cur = 256;
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] {
         ::setrlimit(RLIMIT_FSIZE, &savedLimit);
         std::signal(SIGXFSZ, SIG_DFL);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    apptest::WriteText(File(), old);
    TGSConfig config;
    config.SetSettingsFile(File());
    c.Prepare();
    bool raised = false;
    try {
      config.Save(true);
    } catch (const std::exception& e) {
      raised = true;
      EXPECT_NE(std::string(e.what()).find(File()), std::string::npos) << e.what();
    }
    // Undone before the checks: an assertion message may itself be written to a file, and the next
    // case has to write the settings file again.
    c.Undo();
    EXPECT_TRUE(raised);
    EXPECT_EQ(apptest::ReadText(File()), old);
    EXPECT_EQ(FDir.List(), std::vector<std::string>{"ConfigSet.gsset"});
  }

  TGSConfig missingFolder;
  missingFolder.SetSettingsFile(FDir.File("no/such/folder/ConfigSet.gsset"));
  EXPECT_THROW(missingFolder.Save(true), std::exception);
}

TEST_F(GSConfigTest, FloatsAreWrittenWithTheLocaleSeparatorAndReadBack) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the text the pointer refers to.
  const std::string restore = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  TGSConfig config;
  config.SetSettingsFile(File());
  config.SetDefImageStays(2.25);
  config.Save(true);
  // Restored before the first assertion that could leave the test, and before loading: the text
  // 2,25 is read under the previous locale, so the comma has to be understood even where the
  // separator is a point.
  std::setlocale(LC_NUMERIC, restore.c_str());
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(File().c_str()));
  EXPECT_STREQ(document.document_element().child("DefImageStays").text().get(), "2,25");
  TGSConfig loaded;
  loaded.SetSettingsFile(File());
  loaded.Load();
  EXPECT_DOUBLE_EQ(loaded.DefImageStays(), 2.25);
}

// The process log goes to a file of the test's own while the object lives.
class TLogScope {
public:
  explicit TLogScope(std::string fileName) : FFileName(std::move(fileName)) {
    framvex::SetLogObj(std::make_shared<framvex::TLog>(FFileName, "MX_Tolbex_Test_Log"));
  }
  // Runs on an early return from a failed ASSERT as well, so no later test writes to this test's
  // file. The scope is declared after the fixture's folder and so ends before that folder does.
  ~TLogScope() { framvex::ReleaseLogObj(); }
  TLogScope(const TLogScope&) = delete;
  TLogScope& operator=(const TLogScope&) = delete;
  std::string Text() const { return std::filesystem::exists(FFileName) ? apptest::ReadText(FFileName) : ""; }

private:
  std::string FFileName;
};

TEST_F(GSConfigTest, AnUnreadableFileIsKeptBesideTheNewOneAndLogged) {
  TGSConfig good;
  good.SetSettingsFile(File());
  SetAllProperties(good);
  const std::string whole = good.SaveToBytes();
  std::string binary;
  // 7 has no factor in common with 256, so the bytes run through all 256 values before they
  // repeat: 0, 7, 14 and so on, with 252 followed by 3. The 600 bytes hold each value at least
  // twice.
  for (int i = 0; i < 600; ++i) binary += static_cast<char>((i * 7) & 0xFF);
  struct TCase {
    const char* Name;
    std::string Content;
  };
  // One folder for all: each case's file replaces the one an earlier case kept.
  const TCase cases[] = {
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"damaged", "<Config><DefFPS>30</DefFPS><DefOutputDir>/a/</Def"},
      {"binary", binary},
      {"text, not XML", "DefFPS=30\n"},
  };
  const std::string kept = File() + ".bad";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A log of its own for each case: all of them name the same kept path, so a line from an
    // earlier case would satisfy the search below.
    TLogScope log(FDir.File("log-" + std::string(c.Name) + ".txt"));
    apptest::WriteText(File(), c.Content);
    TGSConfig config;
    config.SetSettingsFile(File());
    config.Load();
    EXPECT_FALSE(config.Loaded());
    // The damaged content has a readable DefFPS of 30 before the break, and an output folder after
    // it; neither gets through.
    EXPECT_EQ(config.DefFPS(), 25);
    EXPECT_EQ(config.DefOutputDir(), "");
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(apptest::ReadText(kept), c.Content) << "the latest unreadable file is kept";
    EXPECT_NE(log.Text().find(kept), std::string::npos) << log.Text();

    ASSERT_TRUE(config.Save(true));
    EXPECT_EQ(apptest::ReadText(kept), c.Content);
    TGSConfig reread;
    reread.SetSettingsFile(File());
    reread.Load();
    EXPECT_TRUE(reread.Loaded()) << "the new file holds the defaults";
  }

  // A file that reads keeps nothing.
  std::filesystem::remove(kept);
  // Reads the file saved by the last case. The kept copy was removed just before, so finding it
  // again would mean that a readable file is copied too.
  TGSConfig fine;
  fine.SetSettingsFile(File());
  fine.Load();
  EXPECT_TRUE(fine.Loaded());
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST_F(GSConfigTest, AnUnreadableFileThatCannotBeKeptIsNotReplaced) {
  const std::string broken = "<Config><DefFPS>30";
  apptest::WriteText(File(), broken);
  // A folder in the way of the copy, which stops root as well.
  const std::string kept = File() + ".bad";
  std::filesystem::create_directory(kept);
  TLogScope log(FDir.File("log.txt"));
  TGSConfig config;
  config.SetSettingsFile(File());
  config.Load();
  EXPECT_FALSE(config.Loaded());
  EXPECT_NE(log.Text().find(kept), std::string::npos) << log.Text();
  try {
    // Forcing the save does not help: writing now would destroy the one copy of the user's file.
    config.Save(true);
    ADD_FAILURE() << "the unreadable file was replaced without a copy";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(kept), std::string::npos) << e.what();
  }
  EXPECT_EQ(apptest::ReadText(File()), broken);

  // Once the copy can be made, the next save makes it and replaces the file.
  std::filesystem::remove(kept);
  // The same object as before: it remembers that its file was unreadable and not yet kept, so Save
  // copies first and writes after.
  ASSERT_TRUE(config.Save(true));
  EXPECT_EQ(apptest::ReadText(kept), broken);
  TGSConfig reread;
  reread.SetSettingsFile(File());
  reread.Load();
  EXPECT_TRUE(reread.Loaded());
}

TEST_F(GSConfigTest, AnOutputFolderWithoutItsSeparatorGetsOne) {
  struct TCase {
    const char* Stored;
    const char* Expected;
  };
  // An empty folder stays empty, since a lone separator would turn it into the root folder.
  const TCase cases[] = {{"/tmp/out", "/tmp/out/"}, {"/tmp/out/", "/tmp/out/"}, {"", ""}, {"videos", "videos/"}};
  const std::string gif = FDir.File("anim.gif");
  apptest::WriteAnimatedGif(gif, 16, 16, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    // DefUseInputDir is on by default, so it is switched off for the stored folder to decide the
    // output name.
    apptest::WriteText(File(), std::string("<Config><DefUseInputDir>False</DefUseInputDir><DefOutputDir>") + c.Stored +
                                   "</DefOutputDir></Config>");
    TGSConfig config;
    config.SetSettingsFile(File());
    config.Load();
    ASSERT_TRUE(config.Loaded());
    EXPECT_EQ(config.DefOutputDir(), c.Expected);
    TGSProj project(config, TRunFolders{FDir.File("temp/"), FDir.File("lib/")});
    // The name is simply put behind the folder: /tmp/out without its separator would give
    // /tmp/outanim.avi, a file beside the folder instead of in it.
    EXPECT_EQ(project.OutputFileName(project.AddFile(gif)), std::string(c.Expected) + "anim.avi");
  }
}

// A named pipe in the settings file's place blocked every start in its open. It is read as an
// unreadable file that cannot be kept: the defaults stay, the log says why, and no save writes
// into it.
TEST_F(GSConfigTest, ANamedPipeAsTheSettingsFileIsNeitherWaitedOnNorWritten) {
  TGSConfig saved;
  saved.SetSettingsFile(FDir.File("real.gsset"));
  saved.SetDefFPS(12);
  ASSERT_TRUE(saved.Save(true));
  // The pipe offers the bytes of a valid file with DefFPS 12, so a Load that did read it would
  // show that number below.
  const testsupport::TFifoFeeder feeder(File(), testsupport::ReadFileBytes(FDir.File("real.gsset")));
  TLogScope log(FDir.File("log.txt"));
  TGSConfig config;
  config.SetSettingsFile(File());
  // Opening a pipe for reading normally waits until a writer opens it too, so its type has to be
  // known before the open.
  config.Load();
  EXPECT_FALSE(config.Loaded());
  EXPECT_NE(config.DefFPS(), 12);
  EXPECT_NE(log.Text().find("\"" + File() + "\": it is a named pipe, not a file"), std::string::npos) << log.Text();
  EXPECT_NE(testsupport::ErrorOf([&] { config.Save(true); }).find("is a named pipe, not a file"), std::string::npos);
  EXPECT_FALSE(feeder.WasOpened());
  EXPECT_TRUE(std::filesystem::is_fifo(File()));
}

}  // namespace
}  // namespace tolbex
