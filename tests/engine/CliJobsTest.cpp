// framvex-convert converting several inputs side by side: its lines keep the inputs' order, and
// Ctrl-C stops every task that runs, leaving only what was complete.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "CliProcess.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace testsupport;

namespace {

bool IsPartFile(const std::string& name) { return name.find(".part.avi") != std::string::npos; }

size_t PartFiles(const std::string& folder) {
  const std::vector<std::string> names = FolderNames(folder);
  return static_cast<size_t>(std::count_if(names.begin(), names.end(), IsPartFile));
}

// Polls Condition until it holds; false when it never did within a minute.
bool WaitUntil(const std::function<bool()>& condition) {
  // The steady clock does not jump when the system time is changed, so the minute stays a minute.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    // Tested before the first pause, so a condition that already holds costs no waiting.
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The task numbers of the lines, as "[2/3] ..." begins them, in the order printed.
std::vector<int> LineCounters(const std::string& text) {
  std::vector<int> counters;
  std::istringstream lines(text);
  // Lines that do not start with a bracket, such as the summary, are passed over. For "[2/3] ..."
  // the conversion starts behind the bracket and stops at the slash, which gives 2.
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 1 && line[0] == '[') counters.push_back(std::stoi(line.substr(1)));
  return counters;
}

TGifLayout Animation(uint8_t colour) { return SolidAnimation(24, 16, 3, 10, colour); }

}  // namespace

TEST(CliJobs, CtrlCStopsEveryRunningTaskAndTheLinesKeepTheInputsOrder) {
  TTempDir dir;
  MakeSlowGif(dir.File("slow1.gif"));
  MakeSlowGif(dir.File("slow2.gif"));
  MakeGif(dir.File("quick.gif"), Animation(1));
  const std::string out = dir.File("out/");
  std::vector<std::string> args = SlowVideoOptions();
  // Three tasks for three inputs, so the quick one does not have to wait for a slow one to end.
  for (const std::string& a : {std::string("--jobs"), std::string("3"), dir.File("slow1.gif"), dir.File("slow2.gif"),
                               dir.File("quick.gif"), out})
    args.push_back(a);
  TCliProcess run(args, dir.File("log.txt"));

  // The third input is done while the first two are still being written.
  ASSERT_TRUE(WaitUntil([&] {
    // Both conditions are read from the folder and not from the log, because the log holds back
    // the lines of quick.gif at this point.
    const std::vector<std::string> names = FolderNames(out);
    return std::find(names.begin(), names.end(), "quick.avi") != names.end() && PartFiles(out) == 2;
  })) << run.ErrorText();
  // Its lines wait for the tasks before it.
  EXPECT_EQ(run.ErrorText().find("[3/3]"), std::string::npos) << run.ErrorText();
  // The second task is running as well, yet nothing of it may be printed while the first has not
  // finished.
  EXPECT_EQ(run.ErrorText().find("[2/3]"), std::string::npos) << run.ErrorText();

  run.Signal(SIGINT);
  // 130 is 128 + 2, the number of SIGINT, although one of the three inputs was converted.
  ASSERT_EQ(run.Wait(60), 130) << run.ErrorText();
  const std::string text = run.ErrorText();
  const size_t first = text.find("[1/3] " + dir.File("slow1.gif") + " cancelled");
  const size_t second = text.find("[2/3] " + dir.File("slow2.gif") + " cancelled");
  // The third task was complete before the signal. Its line was waiting behind the two slow ones
  // and must still be printed when they are cancelled, not dropped with them.
  const size_t third = text.find("[3/3] " + dir.File("quick.gif") + " done: " + out + "quick.avi");
  const size_t summary = text.find("Cancelled: 1 of 3 converted");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  ASSERT_NE(third, std::string::npos) << text;
  ASSERT_NE(summary, std::string::npos) << text;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_LT(third, summary);
  // This covers the progress lines too, not just the three closing ones. Counters 1, 1, 2, 3 are
  // in order; 1, 3, 2 would mean that a line overtook another task.
  const std::vector<int> counters = LineCounters(text);
  EXPECT_TRUE(std::is_sorted(counters.begin(), counters.end())) << text;
  // Nothing half-written stays; the complete video does.
  EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"quick.avi"}));
  EXPECT_GT(ProbeVideo(out + "quick.avi", false).FrameCount, 0);
}

TEST(CliJobs, SideBySideTheRunSaysWhatItSaysOneAfterAnother) {
  TTempDir dir;
  for (const char* name : {"a.gif", "b.gif", "c.gif", "d.gif", "e.gif"}) MakeGif(dir.File(name), Animation(2));
  // Its content is no picture, so this input fails, as missing.gif does. With both placed between
  // good inputs, failures and successes have to be put in order as well.
  WriteFileBytes(dir.File("notes.gif"), {'h', 'i'});
  const std::string out = dir.File("out/");
  // Created here because the loop lists the folder and puts c.avi into it before the first run.
  std::filesystem::create_directory(out);
  const std::vector<std::string> inputs = {dir.File("a.gif"),       dir.File("notes.gif"), dir.File("b.gif"),
                                           dir.File("missing.gif"), dir.File("c.gif"),     dir.File("d.gif"),
                                           dir.File("e.gif")};
  struct Case {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"one after another", {"--jobs", "1"}},
      {"three side by side", {"--jobs=3"}},
      {"more than the tasks", {"--jobs", "20"}},
      {"the default", {}},
  };
  // The text of the first row, one task at a time, becomes the reference. The other rows must
  // match it to the letter, so the output may not mention the number of tasks or depend on which
  // one ended first.
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each run finds the same folder: c.avi exists and is skipped, the rest is converted.
    for (const std::string& name : FolderNames(out)) std::filesystem::remove(out + name);
    // The earlier row's files have been removed, so the old c.avi is put back to make this run
    // skip it again.
    WriteFileBytes(out + "c.avi", {'o', 'l', 'd'});
    std::vector<std::string> args = c.options;
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.push_back(out);
    std::string text;
    EXPECT_EQ(RunClient(args, &text), 1) << text;
    if (expected.empty()) expected = text;
    else EXPECT_EQ(text, expected);
    // The four are a, b, d and e; the two failures are notes.gif and missing.gif; c.gif is
    // skipped: 4 + 2 + 1 = 7.
    EXPECT_NE(text.find("Finished: 4 of 7 converted, 2 failed, 1 skipped"), std::string::npos) << text;
    EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"}));
    EXPECT_EQ(ReadFileBytes(out + "c.avi"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }
}

// Four huge inputs side by side once needed more memory than the machine had. A task starts only
// while the running tasks' estimated peaks and its own fit in --memory; one that alone exceeds
// it runs alone. Each of these needs more than 64M: with --jobs 3 never two are written at once.
TEST(CliJobs, TheMemoryBudgetRunsFewerTasksAtOnce) {
  TTempDir dir;
  MakeSlowGif(dir.File("slow1.gif"));
  MakeSlowGif(dir.File("slow2.gif"));
  MakeGif(dir.File("quick.gif"), Animation(1));
  const std::string out = dir.File("out/");
  // A second or so each: side by side without the budget they overlap all along.
  std::vector<std::string> args = {"--loop-times", "40", "--memory=64M"};
  for (const std::string& a : {std::string("--jobs"), std::string("3"),
                               dir.File("slow1.gif"), dir.File("slow2.gif"), dir.File("quick.gif"), out})
    args.push_back(a);
  TCliProcess run(args, dir.File("log.txt"));
  size_t most = 0;
  // Sampled until the end: without the budget both slow videos are written at once for seconds.
  ASSERT_TRUE(WaitUntil([&] {
    most = std::max(most, PartFiles(out));
    const std::vector<std::string> names = FolderNames(out);
    return std::find(names.begin(), names.end(), "quick.avi") != names.end();
  })) << run.ErrorText();
  EXPECT_EQ(most, 1u);
  ASSERT_EQ(run.Wait(120), 0) << run.ErrorText();
  EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"quick.avi", "slow1.avi", "slow2.avi"}));
}
