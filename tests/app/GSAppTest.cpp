// The application object: folders, web addresses, the log and its rotation, the single
// interactive instance.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppFolders.h"
#include "AppTestSupport.h"
#include "GSApp.h"
#include "GSConfig.h"
#include "GSUIApp.h"
#include "Language.h"
#include "LogFiles.h"
#include "QtMainThreadDispatcher.h"
#include "TestSupport.h"
#include "util/Log.h"
#include "util/MainThreadDispatcher.h"

namespace tolbex {
namespace {

namespace fs = std::filesystem;

// getline drops the newline, so a final newline adds no empty entry. A file that cannot be opened
// gives an empty vector instead of an error, which the callers' checks on the number of lines then
// catch.
std::vector<std::string> Lines(const std::string& fileName) {
  std::ifstream in(fileName);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void MakeFileOfSize(const std::string& fileName, int64_t bytes) {
  apptest::WriteText(fileName, "");
  fs::resize_file(fileName, static_cast<uintmax_t>(bytes));  // sparse: quick at any size
}

TEST(LogFilesTest, RotationPicksTheNewestFileOrTheNextNumber) {
  constexpr int64_t kB = 1024;
  // Decimal megabytes: 11 * MB is 11,000,000 bytes and past the limit of 10 MiB, 10,485,760 bytes,
  // while 10 * MB would still be below it.
  constexpr int64_t MB = 1000 * 1000;
  struct TCase {
    const char* Name;
    std::vector<std::pair<std::string, int64_t>> Files;
    std::string Expected;
  };
  // The highest number in the folder wins, with a name without digits counting as 0, and the
  // number goes up by one if that file is over the limit. A small Log.txt beside a Log3.txt of
  // 11,000,000 bytes gives Log4.txt: the small file is not gone back to.
  const TCase cases[] = {
      {"empty folder", {}, "Log.txt"},
      {"small Log.txt", {{"Log.txt", kB}}, "Log.txt"},
      {"only Log.txt of 11 MB", {{"Log.txt", 11 * MB}}, "Log1.txt"},
      {"Log.txt and Log3.txt", {{"Log.txt", kB}, {"Log3.txt", kB}}, "Log3.txt"},
      {"Log3.txt full", {{"Log.txt", kB}, {"Log3.txt", 11 * MB}}, "Log4.txt"},
      {"exactly 10 MiB is not past it", {{"Log2.txt", 10485760}}, "Log2.txt"},
      {"one byte past 10 MiB", {{"Log2.txt", 10485761}}, "Log3.txt"},
      {"a name without number counts 0", {{"LogOld.txt", 11 * MB}}, "Log1.txt"},
      {"numbers, not names, order the files", {{"Log9.txt", kB}, {"Log10.txt", kB}}, "Log10.txt"},
      {"other names do not count", {{"Log5.log", kB}, {"mylog7.txt", kB}, {"log8.txt", kB}}, "Log.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    testsupport::TTempDir dir;
    for (const auto& [name, size] : c.Files) MakeFileOfSize(dir.File(name), size);
    EXPECT_EQ(LogFileNameIn(dir.Path()), dir.File(c.Expected));
  }
  testsupport::TTempDir dir;
  fs::create_directory(dir.File("Log9.txt"));
  EXPECT_EQ(LogFileNameIn(dir.Path()), dir.File("Log.txt")) << "a folder is no log file";
}

TEST(LogFilesTest, TwoProcessesWritingAtOnceInterleaveWholeLines) {
  testsupport::TTempDir dir;
  const std::string file = LogFileNameIn(dir.Path());
  constexpr int kLines = 3000;
  std::vector<pid_t> children;
  for (char tag : {'A', 'B'}) {
    // Processes and not threads: a lock that lives in the memory of one process could not keep
    // these two writers apart.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Built after the fork, so the children share no log object, descriptor or lock taken over
      // from the parent.
      framvex::TLog log(file, "MX_Tolbex_AVI_Log");
      // Long lines, so that a torn write would show.
      const std::string body(300, tag);
      // The message must have left the process's own buffers when LogMsg returns, because the
      // _exit below runs no destructors and flushes no streams.
      for (int i = 0; i < kLines; ++i) log.LogMsg(std::string(1, tag) + std::to_string(i) + ":" + body);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u * kLines);
  // The pattern lets the tag and the body differ, as in A5: followed by 300 times B, which is why
  // the two are compared separately below.
  const std::regex whole("([AB])([0-9]+):(A{300}|B{300})");
  // The number expected next from each writer, A at index 0 and B at 1. B7 may stand between A3
  // and A4, but a lost, repeated or swapped line of one writer breaks its count.
  int next[2] = {0, 0};
  for (const auto& line : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, whole)) << line.substr(0, 40);
    const char tag = match[1].str()[0];
    ASSERT_EQ(match[3].str()[0], tag) << "a line mixes both writers";
    EXPECT_EQ(std::stoi(match[2].str()), next[tag - 'A']++) << "each writer's lines keep their order";
  }
}

class GSAppTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Has to come before the removal below: it puts AppDataDir inside the test home, and without
    // it remove_all would work on another folder.
    apptest::UseTestHome();
    apptest::EnsureQtCore();
    std::error_code ec;
    fs::remove_all(AppDataDir(), ec);
  }
  // Runs when the test's locals are gone, so no TApp still has its log open in the folder being
  // removed.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(AppDataDir(), ec);
  }
};

TEST_F(GSAppTest, FoldersAndProductFacts) {
  TGSConfig config;
  TApp app({}, {}, config);
  EXPECT_EQ(TApp::AppTitle(), "Vorlane Quorrin");
  EXPECT_EQ(TApp::CompanyFullName(), "Vorlane Studio");
  EXPECT_EQ(TApp::AppDataDir(), apptest::UseTestHome() + "data/Vorlane/Quorrin/");
  EXPECT_EQ(app.TempDir, TApp::AppDataDir() + "Temp/");
  EXPECT_TRUE(fs::is_directory(app.TempDir)) << "the temporary folder is made at start";
  EXPECT_EQ(app.AppDir, testsupport::BinDir() + "/");
  EXPECT_TRUE(fs::exists(app.LanguageDir() + "English.xml"));
  EXPECT_EQ(app.SkinDir(), app.DataDir() + "Skin/vorlane/");
  EXPECT_EQ(app.AVLibDir(), app.DataDir() + "resource/FFDLL/");
  EXPECT_TRUE(fs::is_directory(app.AVLibDir())) << "a run refuses to start without it";
  EXPECT_TRUE(TApp::AviOnly());
  EXPECT_FALSE(app.CmdLineMode);
  EXPECT_EQ(app.CmdImageQuality, 0);
  ASSERT_NE(LanguageTable(), nullptr);
  EXPECT_EQ(Translate("CUI_TBaseUI3Form_btnOkZiv"), "OK");
}

// A worker's main-thread calls are served from the program's start, not from its first run
// on, and nothing stays installed once the program's objects are gone.
TEST_F(GSAppTest, TheUIAppOwnsTheMainThreadDispatcherForItsLife) {
  TGSConfig config;
  TApp app({}, {}, config);
  // TApp alone installs nothing, so the dispatcher found below is TUIApp's doing.
  ASSERT_EQ(framvex::MainThreadDispatcher(), nullptr);
  {
    TUIApp uiApp(app);
    EXPECT_NE(dynamic_cast<TQtMainThreadDispatcher*>(framvex::MainThreadDispatcher()), nullptr);
    std::atomic<bool> ran{false};
    std::thread worker([&] { framvex::RunOnMainThread([&] { ran = true; }); });
    // Serving has to come before join. The worker's call is carried out by this thread, so joining
    // first could leave each waiting for the other.
    framvex::MainThreadDispatcher()->ServeUntil([&] { return ran.load(); });
    worker.join();
    EXPECT_TRUE(ran.load());
  }
  EXPECT_EQ(framvex::MainThreadDispatcher(), nullptr);
}

TEST_F(GSAppTest, HelpAndSupportLinksFollowThePartnerStatusAtEachCall) {
  TGSConfig config;
  TApp app({}, {}, config);
  // Shipped: help is the manual in the data folder, and there is no support page.
  EXPECT_EQ(fs::path(app.ManualFile()), fs::path(app.DataDir() + "help/index.html").lexically_normal());
  EXPECT_TRUE(fs::is_regular_file(app.ManualFile()));
  EXPECT_EQ(app.HelpUrl(), "file://" + app.ManualFile());
  EXPECT_EQ(app.SupportUrl(), "");
  // Set after app was built, so the links have to be worked out from config at each call; values
  // copied in the constructor would stay at the shipped ones.
  config.SetHelpPageUrl("https://help.test/guide/");
  config.SetSupportPageUrl("https://support.test/");
  EXPECT_EQ(app.HelpUrl(), config.HelpPageUrl());
  EXPECT_EQ(app.SupportUrl(), config.SupportPageUrl());
  // Status 2 puts the partner's home page before the pages set above, for help and support alike.
  // Those pages are kept, as the return to status 1 shows for help.
  config.SetPartnerStatus(2);
  EXPECT_EQ(app.HelpUrl(), config.PartnerHomeUrl());
  EXPECT_EQ(app.SupportUrl(), config.PartnerHomeUrl());
  config.SetPartnerStatus(1);
  EXPECT_EQ(app.HelpUrl(), config.HelpPageUrl());
}

TEST(StripUrlQueryTest, CutsAtTheFirstQuestionMark) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://a.test/p?x=1?y=2", "https://a.test/p"}, {"https://a.test/p", "https://a.test/p"},
      {"?only", ""}, {"", ""}, {"https://a.test/p#f?q", "https://a.test/p#f"}};
  // The cut is on plain text, not on URL parts: a fragment before the question mark stays, and a
  // text that starts with one becomes empty.
  for (const auto& [url, expected] : cases) EXPECT_EQ(TApp::StripUrlQuery(url), expected) << url;
}

TEST_F(GSAppTest, LogGetsItsHeaderOnceAndStartAndEndLinesEveryRun) {
  const std::string logFile = TApp::AppDataDir() + "Log.txt";
  TGSConfig config;
  {
    TApp app({}, {true, 1920, 1080, 96}, config);
    ASSERT_EQ(framvex::LogObj()->FileName(), logFile);
  }
  EXPECT_EQ(framvex::LogObj(), nullptr) << "closing the log frees it";
  const std::vector<std::string> first = Lines(logFile);
  // Six header lines, first[0] to first[5], and the four lines of one run; the second run below
  // adds only those four.
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0].rfind("OS: ", 0), 0u);
  EXPECT_TRUE(std::regex_match(first[1], std::regex("Language: \\$[0-9A-F]+"))) << first[1];
  EXPECT_EQ(first[2], "Screen size: 1920 x 1080");
  EXPECT_EQ(first[3], "Screen DPI: 96");
  EXPECT_EQ(first[4], "1.0.0.0 Vorlane Quorrin");
  EXPECT_EQ(first[5], "===============");
  EXPECT_EQ(first[6], "Vorlane Quorrin");
  EXPECT_EQ(first[7], "Start program");
  EXPECT_EQ(first[8], "not Debug Version");
  EXPECT_EQ(first[9], "over");

  { TApp again({}, {}, config); }
  const std::vector<std::string> second = Lines(logFile);
  ASSERT_EQ(second.size(), first.size() + 4) << "no second header in an existing file";
  EXPECT_EQ(second[first.size()], "Vorlane Quorrin");
  EXPECT_EQ(second.back(), "over");
}

TEST(LogFilesTest, LanguageIdentifierFromTheLocale) {
  const std::pair<const char*, int> cases[] = {
      {"en_US.UTF-8", 0x409}, {"de_DE.UTF-8@euro", 0x407}, {"de_AT", 0xC07}, {"en_GB.utf8", 0x809},
      {"fr_LU", 0x40C},       {"ja_JP.eucJP", 0x411},      {"C", 0x409},     {"POSIX", 0x409},
      {"", 0x409}};
  // The encoding and the modifier after @ are ignored. The low ten bits hold the language: de_DE
  // 0x407 and de_AT 0xC07 share 7, with 1 and 3 above it. fr_LU gets the number of fr_FR, and a
  // name without a language gets US English, 0x409.
  for (const auto& [name, id] : cases) EXPECT_EQ(LanguageIdOfLocale(name), id) << name;
}

TEST_F(GSAppTest, SecondInteractiveInstanceSeesTheFirstAndEndsWithStatusZero) {
  TGSConfig config;
  testsupport::TTempDir dir;
  const std::string gif = dir.File("a.gif");
  apptest::WriteText(gif, "GIF89a");
  {
    TApp first({}, {}, config);
    // nullopt means go on; a number is the exit status to end with. first has to check before
    // second does and stay alive while it does.
    EXPECT_EQ(first.RefuseSecondInstance(), std::nullopt) << "the first instance goes on";
    TApp second({}, {}, config);
    EXPECT_EQ(second.RefuseSecondInstance(), std::optional<int>(0));
    TApp commandLine({gif}, {}, config);
    ASSERT_TRUE(commandLine.CmdLineMode);
    EXPECT_EQ(commandLine.RefuseSecondInstance(), std::nullopt) << "a command-line run never checks";
  }
  // Once the first has ended, a new one is the only instance again.
  TApp later({}, {}, config);
  EXPECT_EQ(later.RefuseSecondInstance(), std::nullopt);
}

TEST_F(GSAppTest, NameLeftOverFromACrashedInstanceDoesNotBlockTheNext) {
  // A socket file nobody listens on, as a killed instance leaves it.
  const std::string name = TApp::InstanceServerName();
  ASSERT_EQ(name.rfind(apptest::UseTestHome() + "run/", 0), 0u) << name;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name.c_str());
  // bind creates the file and closing the descriptor does not remove it, so the name stays while a
  // connect to it is refused.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(fs::exists(name));

  TGSConfig config;
  TApp app({}, {}, config);
  EXPECT_TRUE(app.CheckSingleInstance());
  TApp second({}, {}, config);
  EXPECT_FALSE(second.CheckSingleInstance()) << "and the new one is found by the next";
}

// The lock beside the instance name is never opened through a link: one planted there (in
// /tmp when there is no runtime folder) must not make the program create the file it names.
TEST_F(GSAppTest, TheInstanceLockIsNotOpenedThroughALink) {
  const std::string name = TApp::InstanceServerName();
  // Not created here, so the link to it dangles: an open that follows the link with O_CREAT would
  // make this file.
  const std::string aimed = apptest::UseTestHome() + "aimed-at";
  fs::remove(name + ".lock");  // an earlier instance check's own
  ASSERT_EQ(::symlink(aimed.c_str(), (name + ".lock").c_str()), 0);
  TGSConfig config;
  TApp app({}, {}, config);
  EXPECT_TRUE(app.CheckSingleInstance());
  EXPECT_FALSE(fs::exists(aimed)) << "the link's target was made";
  EXPECT_TRUE(fs::is_symlink(name + ".lock"));
  // The run folder is outside AppDataDir, which TearDown clears, so the link would stay for the
  // next test.
  fs::remove(name + ".lock");
}

}  // namespace
}  // namespace tolbex
