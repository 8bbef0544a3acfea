// framvex-convert in a terminal (a pseudo-terminal here): questions come on a line of their own,
// after the previous task's "done" line, and the answers steer the run.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "CliProcess.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace testsupport;

namespace {

// Runs the client with a pseudo-terminal as its standard input, output and error. The parent holds
// the master end: Type writes keys to it and ReadUntil collects the client's output in FScreen,
// which only grows, so a test can search the whole run afterwards. Call Wait after the last
// answer, since it reads on to the client's end.
class TTerminalRun {
public:
  explicit TTerminalRun(const std::vector<std::string>& args) {
    const std::string program = BinDir() + "/framvex-convert";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The null arguments keep the system's default terminal modes and size. By default a terminal
    // echoes its input, so typed answers can show up in FScreen too.
    FPid = ::forkpty(&FMaster, nullptr, nullptr, nullptr);
    if (FPid == 0) {
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
  }
  ~TTerminalRun() {
    if (FPid > 0 && !FEnded) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
    if (FMaster >= 0) ::close(FMaster);
  }
  // Reads until the screen holds Text for the Count-th time; false after 60 s or at the end.
  bool ReadUntil(const std::string& text, int count = 1) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Counts over everything read so far, not just new output; a text that is already on the
    // screen returns at once.
    while (Occurrences(text) < count) {
      if (std::chrono::steady_clock::now() >= end) return false;
      pollfd fd{FMaster, POLLIN, 0};
      // The 100 ms limit brings the loop back to the deadline check while the client is silent.
      if (::poll(&fd, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(FMaster, buffer, sizeof buffer);
      // On Linux, reading the master fails with EIO once the client's side is closed, so an error
      // here is the normal end as much as 0 is.
      if (got <= 0) return Occurrences(text) >= count;
      FScreen.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }
  void Signal(int signal) const { ::kill(FPid, signal); }
  void Type(const std::string& keys) const { (void)!::write(FMaster, keys.data(), keys.size()); }
  int Wait() {
    // The client is not expected to print this text, so reading goes on until the terminal closes
    // or 60 s pass. Without it a client with much left to print could block on a full terminal
    // buffer, and waitpid below would not return.
    ReadUntil("\x01never");  // drain to the end
    int status = 0;
    ::waitpid(FPid, &status, 0);
    FEnded = true;
    // Unlike TCliProcess::Wait, an end by a signal gives -1 here, not 128 + the signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Screen() const { return FScreen; }

private:
  int Occurrences(const std::string& text) const {
    int n = 0;
    for (size_t at = FScreen.find(text); at != std::string::npos; at = FScreen.find(text, at + 1)) ++n;
    return n;
  }
  int FMaster = -1;
  pid_t FPid = -1;
  bool FEnded = false;
  std::string FScreen;
};

}  // namespace

TEST(CliTerminal, QuestionsFollowTheDoneLineOnALineOfTheirOwn) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SolidAnimation(24, 16, 3, 10, 1));
  MakeGif(dir.File("b.gif"), SolidAnimation(24, 16, 3, 10, 2));
  MakeGif(dir.File("c.gif"), SolidAnimation(24, 16, 3, 10, 3));
  const std::string out = dir.File("out/");
  std::filesystem::create_directory(out);
  for (const char* name : {"a.avi", "b.avi", "c.avi"}) WriteFileBytes(out + name, {'o', 'l', 'd'});
  const std::vector<uint8_t> old = {'o', 'l', 'd'};

  TTerminalRun run({dir.File("a.gif"), dir.File("b.gif"), dir.File("c.gif"), out});
  const std::string question = "Overwrite? [y]es, [a]ll, [n]o, [c]ancel: ";
  ASSERT_TRUE(run.ReadUntil(question)) << run.Screen();
  run.Type("y\n");
  // The question reads the same for each file, so the count tells them apart; without it the first
  // question would match again and the answer would be typed too early.
  ASSERT_TRUE(run.ReadUntil(question, 2)) << run.Screen();
  run.Type("n\n");
  ASSERT_TRUE(run.ReadUntil(question, 3)) << run.Screen();
  run.Type("c\n");
  // The inputs after the answer are not converted: no success, and no signal either.
  EXPECT_EQ(run.Wait(), 1) << run.Screen();

  const std::string& screen = run.Screen();
  const size_t done = screen.find("done: " + out + "a.avi");
  const size_t second = screen.find("[2/3] \"" + out + "b.avi\" exists");
  ASSERT_NE(done, std::string::npos) << screen;
  ASSERT_NE(second, std::string::npos) << screen;
  // The first task's closing line must be out before the second question appears.
  EXPECT_LT(done, second) << screen;
  // Each question starts a line: nothing of a progress line before it.
  for (const char* counter : {"[1/3] \"", "[2/3] \"", "[3/3] \""}) {
    const size_t at = screen.find(counter);
    ASSERT_NE(at, std::string::npos) << counter;
    // The terminal's default output mode turns a newline into "\r\n", so the character before a
    // fresh line is still '\n'.
    EXPECT_TRUE(at == 0 || screen[at - 1] == '\n') << counter << " in:\n" << screen;
  }
  // y converted a.avi and n skipped b.avi; the file at which c was typed counts as neither.
  EXPECT_NE(screen.find("Cancelled: 1 of 3 converted, 1 skipped"), std::string::npos) << screen;
  EXPECT_GT(ProbeVideo(out + "a.avi", false).FrameCount, 0);
  EXPECT_EQ(ReadFileBytes(out + "b.avi"), old);
  EXPECT_EQ(ReadFileBytes(out + "c.avi"), old);
  // The exact list also shows that no temporary file stays in the output folder.
  EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"a.avi", "b.avi", "c.avi"}));
}

TEST(CliTerminal, CtrlCAtAQuestionCancelsTheRun) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SolidAnimation(24, 16, 3, 10, 1));
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteFileBytes(dir.File("a.avi"), old);
  TTerminalRun run({dir.File("a.gif"), dir.File("a.avi")});
  ASSERT_TRUE(run.ReadUntil("Overwrite?")) << run.Screen();
  run.Signal(SIGINT);
  // Since Wait gives -1 for a process killed by a signal, 130 means that the client handled SIGINT
  // and exited by itself.
  EXPECT_EQ(run.Wait(), 130) << run.Screen();
  EXPECT_NE(run.Screen().find("Cancelled: 0 of 1 converted"), std::string::npos) << run.Screen();
  EXPECT_EQ(ReadFileBytes(dir.File("a.avi")), old);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.avi", "a.gif"}));
}

TEST(CliTerminal, AnExistingPictureOfASeriesIsAskedAbout) {
  TTempDir dir;
  MakeGif(dir.File("anim.gif"), SolidAnimation(24, 16, 3, 10, 1));
  const std::string series = dir.File("s/");
  std::filesystem::create_directory(series);
  const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
  // Only the middle one of three pictures exists, so a check of the first name alone would miss
  // it.
  WriteFileBytes(series + "anim_2.png", mine);
  struct Case {
    const char* answer;
    int status;
    bool replaced;
  } cases[] = {{"n\n", 0, false}, {"c\n", 1, false}, {"y\n", 0, true}};
  // The cases share one folder and their order matters: n and c leave it as it was, while y
  // replaces the picture and adds two more, so y has to come last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TTerminalRun run({dir.File("anim.gif"), series, "png"});
    ASSERT_TRUE(run.ReadUntil("\"" + series + "anim_2.png\" exists. Overwrite?")) << run.Screen();
    run.Type(c.answer);
    EXPECT_EQ(run.Wait(), c.status) << run.Screen();
    EXPECT_EQ(ReadFileBytes(series + "anim_2.png") != mine, c.replaced);
    // Refusing one picture stops the whole series: anim_1.png and anim_3.png are not written
    // either.
    EXPECT_EQ(FolderNames(series).size(), c.replaced ? 3u : 1u);
  }
}

TEST(CliTerminal, SideBySideTheQuestionsStillComeInTheInputsOrder) {
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // one per question, in the order asked
    std::vector<bool> replaced;        // a.avi, b.avi, c.avi
    int status;
    const char* summary;
  } cases[] = {
      {"each answered", {"y\n", "n\n", "y\n"}, {true, false, true}, 0, "Finished: 2 of 3 converted, 1 skipped"},
      {"all at the first", {"a\n"}, {true, true, true}, 0, "Finished: 3 of 3 converted"},
      {"all at the second", {"n\n", "a\n"}, {false, true, true}, 0, "Finished: 2 of 3 converted, 1 skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, because the answers of one case replace files that the next
    // expects to be old.
    TTempDir dir;
    const std::string out = dir.File("out/");
    std::filesystem::create_directory(out);
    for (const char* name : {"a", "b", "c"}) {
      MakeGif(dir.File(std::string(name) + ".gif"), SolidAnimation(24, 16, 3, 10, 1));
      WriteFileBytes(out + name + ".avi", old);
    }
    TTerminalRun run({"--jobs", "3", dir.File("a.gif"), dir.File("b.gif"), dir.File("c.gif"), out});
    const std::string question = "Overwrite? [y]es, [a]ll, [n]o, [c]ancel: ";
    // There may be fewer answers than files, as "a" also covers the files after it. With "n", "a"
    // the first file is kept, the second and third are replaced, and two questions are asked.
    for (size_t i = 0; i < c.answers.size(); ++i) {
      ASSERT_TRUE(run.ReadUntil(question, static_cast<int>(i) + 1)) << run.Screen();
      run.Type(c.answers[i]);
    }
    EXPECT_EQ(run.Wait(), c.status) << run.Screen();
    const std::string& screen = run.Screen();
    size_t previous = 0;
    for (size_t i = 0; i < c.answers.size(); ++i) {
      const std::string name = std::string(1, static_cast<char>('a' + i)) + ".avi";
      const size_t at = screen.find("[" + std::to_string(i + 1) + "/3] \"" + out + name + "\" exists");
      ASSERT_NE(at, std::string::npos) << screen;
      // Questions must appear in input order although three jobs run; "at least" lets the first
      // one stand at position 0.
      EXPECT_GE(at, previous) << screen;
      previous = at;
    }
    // Counted after the run has ended, to catch an extra question after "a" that the answering
    // loop would not have waited for.
    size_t asked = 0;
    for (size_t at = screen.find(question); at != std::string::npos; at = screen.find(question, at + 1)) ++asked;
    EXPECT_EQ(asked, c.answers.size()) << screen;
    EXPECT_NE(screen.find(c.summary), std::string::npos) << screen;
    for (size_t i = 0; i < 3; ++i) {
      const std::string file = out + std::string(1, static_cast<char>('a' + i)) + ".avi";
      EXPECT_EQ(ReadFileBytes(file) != old, c.replaced[i]) << file;
    }
  }
}
