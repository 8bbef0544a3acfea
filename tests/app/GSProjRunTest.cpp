// Runs started by the project on the real engine: the records it builds, the messages that
// reach the window, the outcome a command-line run takes its exit status from.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <functional>
#include <thread>

#include "AppTestSupport.h"
#include "framvex/util/Log.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "TestSupport.h"
#include "VideoProbe.h"

namespace tolbex {
namespace {

namespace fs = std::filesystem;
using framvex::TMessage;

// Runs real conversions of small GIFs written into a temporary folder and checks what comes back
// to the project. A test adds tasks, starts a run with the recording target in the window's place,
// frees the worker so that the run is over, then hands the recorded messages to HandleRunMessage,
// which moves LastRun and RunExitStatus on. Some tests start runs with no target at all: they feed
// messages built by hand, or look only at the run's tasks or at a refused start.
class GSProjRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(FDir.File("out"));
    fs::create_directories(FDir.File("lib"));  // the engine wants its encoder folder to exist
    FProj = std::make_unique<TGSProj>(FConfig, TRunFolders{FDir.File("temp/"), FDir.File("lib/")});
    // OutputFolder counts only while UseInputFolder is false; with it true the videos would land
    // beside the inputs, and the checks on out/ would look in the wrong place.
    FProj->UseInputFolder = false;
    FProj->OutputFolder = FDir.File("out/");
  }
  // Ends the project while the dispatcher, the target and the folder still exist. A test that has
  // already reset the pointer is fine, since resetting an empty unique_ptr does nothing.
  void TearDown() override { FProj.reset(); }

  // The reference is to the task in the project's own list, so edits made through it before
  // StartConversion shape the run.
  TGSTask& AddGif(const std::string& name, int width, int height, int frames) {
    const std::string file = FDir.File(name);
    apptest::WriteAnimatedGif(file, width, height, frames);
    return FProj->AddFile(file);
  }
  // Serves the main thread until the run has ended; every message has been posted by then.
  void WaitForEnd() {
    FProj->FreeWorker();
    // The target knows nothing of the project, so replaying its list in order is what takes
    // LastRun from rsRunning to its end state. Each message must be accepted, as its run is still
    // the current one.
    for (const TMessage& m : FTarget.Messages()) EXPECT_TRUE(FProj->HandleRunMessage(m));
  }
  std::vector<TMessage> Of(uint32_t msg) const {
    std::vector<TMessage> list;
    for (const auto& m : FTarget.Messages()) {
      if (m.Msg == msg) list.push_back(m);
    }
    return list;
  }

  // The order of these members matters: FTarget is built on the dispatcher inside FDispatcher, and
  // FProj comes last so that it would be destroyed before the things it uses.
  testsupport::TTempDir FDir;
  TGSConfig FConfig;
  apptest::TDispatcherScope FDispatcher;
  apptest::TRecordingTarget FTarget{&FDispatcher.Dispatcher()};
  std::unique_ptr<TGSProj> FProj;
};

TEST_F(GSProjRunTest, TwoTaskVideoRunThroughTheEngine) {
  // a: half size, an output duration with a replay count left over from earlier editing.
  TGSTask& a = AddGif("a.gif", 40, 30, 4);
  a.SizeMode = smHalf;
  // Setting SizeMode leaves Width and Height as they were; RecalcTask derives them, here 20 x 15
  // from 40 x 30.
  RecalcTask(a);
  a.LoopMode = lmDuration;
  a.LoopDuration = framvex::Unit_Nano;  // 1 s
  // Must be ignored under lmDuration. 1 s at 25 fps is 25 frames, while four frames of 0.1 s shown
  // once and replayed five times would be 2.4 s, or 60 frames.
  a.LoopTimes = 5;
  TGSTask& skipped = AddGif("skipped.gif", 16, 16, 2);
  skipped.Checked = false;
  // b: original size, played twice.
  TGSTask& b = AddGif("b.gif", 64, 48, 3);
  b.LoopMode = lmTimes;
  // LoopTimes counts the replays after the first showing, so 1 means two showings. The 7 s set
  // next must not count in this mode.
  b.LoopTimes = 1;
  b.LoopDuration = 7 * framvex::Unit_Nano;

  // The second argument picks the kind of run: false gives cmVideo, true gives cmImageSerial. With
  // no overwrite callback as the last one, OverwritePrompt stays false.
  FProj->StartConversion(&FTarget, false, nullptr, nullptr);
  ASSERT_NE(FProj->Worker(), nullptr);
  const framvex::TConfigFlagV& run = FProj->Worker()->RunConfig();
  EXPECT_EQ(run.Handle, &FTarget);
  // The message numbers are pinned as literals. The outcome test further down builds its messages
  // from the same numbers, so renumbering means changing both.
  EXPECT_EQ(run.ProgressMsg, 0x17EEu);
  EXPECT_EQ(run.DoneMsg, 0x17ECu);
  EXPECT_EQ(run.ErrorMsg, 0x17EDu);
  EXPECT_EQ(run.FinishMsg, 0x17EFu);
  EXPECT_EQ(run.TempDir, FDir.File("temp/"));
  EXPECT_EQ(run.AVLibDir, FDir.File("lib/"));
  EXPECT_EQ(run.Mode, framvex::cmVideo);
  EXPECT_EQ(run.Log, framvex::LogObj());
  EXPECT_FALSE(run.OverwritePrompt);
  EXPECT_EQ(run.RunId, FProj->RunId());
  EXPECT_EQ(FProj->Worker()->TaskCount(), 2) << "checked tasks only";
  WaitForEnd();

  for (const auto& m : FTarget.Messages()) EXPECT_EQ(m.RunId, FProj->RunId());
  const auto done = Of(framvex::WM_GIF_DONE);
  ASSERT_EQ(done.size(), 2u);
  // A done message carries the run's task count in WParam and the task's index within the run in
  // LParam. b is third in the list but has index 1, because the unchecked task gets no number.
  EXPECT_EQ(done[0].WParam, 2u);
  EXPECT_EQ(done[0].LParam, 0);
  EXPECT_EQ(done[1].LParam, 1);
  const auto finish = Of(framvex::WM_GIF_FINISH);
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(finish[0].WParam, 2u);
  EXPECT_EQ(finish[0].LParam, 0);
  const auto progress = Of(framvex::WM_GIF_PROGRESS);
  ASSERT_FALSE(progress.empty());
  for (const auto& m : progress) {
    // Progress packs two numbers into WParam: the task count above the low 16 bits and the task's
    // index in them. For b that is 0x20001, which splits into 2 and 1.
    EXPECT_EQ(m.WParam >> 16, 2u);
    EXPECT_LT(m.WParam & 0xFFFF, 2u);
  }
  EXPECT_TRUE(Of(framvex::WM_GIF_ERROR).empty());
  EXPECT_EQ(FProj->LastRun().State, TRunState::rsSucceeded);
  EXPECT_EQ(FProj->LastRun().Completed, 2);
  EXPECT_EQ(FProj->RunExitStatus(), 0);
  // An ASSERT, because the lines below read through the outcome and must not run when there is
  // none.
  ASSERT_TRUE(FProj->LastRun().Outcome.has_value()) << "the engine's outcome came with the last message";
  EXPECT_EQ(FProj->LastRun().Outcome->Result, framvex::TRunResult::rrSucceeded);
  EXPECT_EQ(FProj->LastRun().Outcome->Converted, 2);
  EXPECT_EQ(FProj->LastRun().Outcome->Skipped, 0);

  EXPECT_FALSE(fs::exists(FDir.File("out/skipped.avi")));
  const auto videoA = testsupport::ProbeVideo(FDir.File("out/a.avi"), false);
  EXPECT_EQ(videoA.FormatName, "avi");
  EXPECT_EQ(videoA.Video.CodecName, a.VideoCodec);
  EXPECT_EQ(videoA.Video.Width, 20) << "half of 40";
  EXPECT_EQ(videoA.Video.Height, 16) << "half of 30 is 15, rounded up to 16";
  EXPECT_EQ(videoA.FrameCount, 25) << "the 1 s duration, not the left-over replays";
  const auto videoB = testsupport::ProbeVideo(FDir.File("out/b.avi"), false);
  EXPECT_EQ(videoB.Video.Width, 64);
  EXPECT_EQ(videoB.Video.Height, 48);
  // 3 frames of 0.1 s played twice: 0.6 s at 25 fps.
  EXPECT_NEAR(static_cast<double>(videoB.FrameCount), 15.0, 1.0);
}

TEST_F(GSProjRunTest, ImageSeriesRunWritesPrefixedPicturesIntoTheOutputFolder) {
  TGSTask& task = AddGif("anim.gif", 24, 16, 3);
  task.ImageFormat = framvex::gitPNG;
  FProj->StartConversion(&FTarget, true, nullptr, nullptr);
  EXPECT_EQ(FProj->Worker()->RunConfig().Mode, framvex::cmImageSerial);
  WaitForEnd();
  EXPECT_EQ(FProj->RunExitStatus(), 0);
  // Without the count, an empty output folder would pass, since the loop would have nothing to
  // check.
  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(FDir.File("out"))) {
    const std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the name begins with the prefix.
    EXPECT_EQ(name.rfind("anim_", 0), 0u) << name;
    EXPECT_EQ(entry.path().extension(), ".png");
    ++pictures;
  }
  EXPECT_EQ(pictures, 3);
}

TEST_F(GSProjRunTest, FailedRunIsNoSuccess) {
  AddGif("a.gif", 16, 16, 2);
  // A plain file in the folder's place makes the run fail even for a user whom folder permissions
  // would not stop.
  apptest::WriteText(FDir.File("blocker"), "a file where the output folder should be");
  FProj->OutputFolder = FDir.File("blocker/");
  FProj->StartConversion(&FTarget, false, nullptr, nullptr);
  WaitForEnd();
  ASSERT_EQ(Of(framvex::WM_GIF_ERROR).size(), 1u);
  EXPECT_TRUE(Of(framvex::WM_GIF_FINISH).empty()) << "a failed run has no end-of-run message";
  EXPECT_EQ(FProj->LastRun().State, TRunState::rsFailed);
  EXPECT_NE(FProj->LastRun().ErrorText.find(FDir.File("blocker")), std::string::npos) << FProj->LastRun().ErrorText;
  EXPECT_EQ(FProj->LastRun().FailedIndex, 0);
  EXPECT_EQ(FProj->RunExitStatus(), 1);
  // There was no end-of-run message, so the outcome can only have come with the error message;
  // that is what closes a failed run.
  ASSERT_TRUE(FProj->LastRun().Outcome.has_value());
  EXPECT_EQ(FProj->LastRun().Outcome->Result, framvex::TRunResult::rrFailed);
  EXPECT_EQ(FProj->LastRun().Outcome->Failed, 1);
}

TEST_F(GSProjRunTest, CancelledRunIsNoSuccess) {
  // Enough frames that the worker should still be busy when the stop arrives right after the
  // start. A run that got through first would end as a success and fail the checks below.
  AddGif("long.gif", 160, 120, 200);
  FProj->StartConversion(&FTarget, false, nullptr, nullptr);
  FProj->StopConversion();
  WaitForEnd();
  EXPECT_EQ(FProj->LastRun().State, TRunState::rsCancelled);
  EXPECT_EQ(FProj->LastRun().ErrorText, "User Cancel");
  EXPECT_EQ(FProj->RunExitStatus(), 1);
  ASSERT_TRUE(FProj->LastRun().Outcome.has_value());
  EXPECT_EQ(FProj->LastRun().Outcome->Result, framvex::TRunResult::rrCancelled);
  EXPECT_EQ(FProj->LastRun().Outcome->Converted, 0);
  // A cancelled conversion must not leave a part-written video under its output name.
  EXPECT_FALSE(fs::exists(FDir.File("out/long.avi")));
}

TEST_F(GSProjRunTest, FreeingTheWorkerServesItsOverwriteQuestion) {
  // The worker asks on the main thread and waits; a project freeing it without serving that
  // question would never return.
  AddGif("a.gif", 16, 16, 2);
  // This is the very name the task's video gets, so the worker finds the file there and has to
  // ask.
  const std::string existing = FDir.File("out/a.avi");
  apptest::WriteText(existing, "the user's own file");
  std::thread::id askedOn;
  std::string askedAbout;
  FProj->StartConversion(&FTarget, false, nullptr, [&](const std::string& fileName) {
    askedOn = std::this_thread::get_id();
    askedAbout = fileName;
    return framvex::owNo;
  });
  // Destroying the project waits for the worker and answers its question on this thread meanwhile.
  // The callback therefore writes the captured locals here, and they can be read without a lock
  // straight afterwards.
  FProj.reset();
  EXPECT_EQ(askedOn, std::this_thread::get_id());
  EXPECT_EQ(askedAbout, existing);
  EXPECT_EQ(apptest::ReadText(existing), "the user's own file");
}

TEST_F(GSProjRunTest, OutcomeFollowsTheMessagesOfTheCurrentRunOnly) {
  EXPECT_EQ(FProj->LastRun().State, TRunState::rsNone);
  EXPECT_EQ(FProj->RunExitStatus(), 1) << "no run is no success";
  EXPECT_FALSE(FProj->HandleRunMessage(TMessage{framvex::WM_GIF_FINISH, 1, 0, "", 0, false, nullptr}));

  // The run id stays 0 here and is filled in by the loop below, once the run has started and its
  // number is known.
  auto msg = [](uint32_t m, uint64_t w, int64_t l, const char* text = "") { return TMessage{m, w, l, text, 0, false, nullptr}; };
  auto cancelled = [&](int index) {
    // A cancel uses the same message number as a failure, 0x17ED, with Cancel set on top.
    TMessage m = msg(0x17ED, 0, index, "User Cancel");
    m.Cancel = true;
    return m;
  };
  // The run's last message, with the engine's outcome as the worker attaches it.
  auto last = [](TMessage m, framvex::TRunResult result, int converted) {
    auto outcome = std::make_shared<framvex::TRunOutcome>();
    outcome->Result = result;
    outcome->Converted = converted;
    outcome->ErrorText = m.Msg == 0x17ED ? m.Text : std::string();
    m.Outcome = outcome;
    return m;
  };
  using framvex::TRunResult;
  struct TCase {
    const char* Name;
    std::vector<TMessage> Messages;
    TRunState State;
    int ExitStatus;
    int Completed;
  };
  // The outcome's result decides the state, not the message number: in the sixth case 0x17EF ends
  // as cancelled because it carries rrCancelled. Completed does not depend on done messages
  // either, since "end of run" has none and still expects 1.
  const TCase cases[] = {
      {"task done, then the end of run",
       {msg(0x17EE, 0x10000, 50), msg(0x17EC, 1, 0), last(msg(0x17EF, 1, 0), TRunResult::rrSucceeded, 1)},
       TRunState::rsSucceeded, 0, 1},
      {"end of run", {last(msg(0x17EF, 1, 0), TRunResult::rrSucceeded, 1)}, TRunState::rsSucceeded, 0, 1},
      {"failure", {msg(0x17EE, 0x10000, 10), last(msg(0x17ED, 0, 0, "Error in InitFFVCL"), TRunResult::rrFailed, 0)},
       TRunState::rsFailed, 1, 0},
      {"cancel, then the end of run", {cancelled(0), last(msg(0x17EF, 0, -1), TRunResult::rrCancelled, 0)},
       TRunState::rsCancelled, 1, 0},
      {"cancel that left the run", {msg(0x17EE, 0x10000, 10), last(cancelled(0), TRunResult::rrCancelled, 0)},
       TRunState::rsCancelled, 1, 0},
      // Every task the run converted is done, yet the answer "Cancel" ended it.
      {"done, then the answer Cancel", {msg(0x17EC, 2, 0), last(msg(0x17EF, 1, 0), TRunResult::rrCancelled, 1)},
       TRunState::rsCancelled, 1, 1},
      {"only progress", {msg(0x17EE, 0x10000, 99)}, TRunState::rsRunning, 1, 0},
  };
  // One real task per run; its own messages go nowhere, the case's messages are the run's.
  AddGif("a.gif", 8, 8, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Nothing frees the worker between the cases, so StartConversion itself has to cope with the
    // one before and set LastRun back to rsRunning.
    FProj->StartConversion(nullptr, false, nullptr, nullptr);
    const uint64_t runId = FProj->RunId();
    // Taken by value, because the table is const and the run's number has to be written into each
    // message.
    for (TMessage m : c.Messages) {
      // Only the message with the outcome ends the run, whatever came before it.
      EXPECT_EQ(FProj->LastRun().State, TRunState::rsRunning);
      m.RunId = runId;
      EXPECT_TRUE(FProj->HandleRunMessage(m));
    }
    EXPECT_EQ(FProj->LastRun().State, c.State);
    EXPECT_EQ(FProj->RunExitStatus(), c.ExitStatus);
    EXPECT_EQ(FProj->LastRun().Completed, c.Completed);
  }
  // A message of an earlier run is dropped and changes nothing.
  const uint64_t earlier = FProj->RunId();
  FProj->StartConversion(nullptr, false, nullptr, nullptr);
  EXPECT_NE(FProj->RunId(), earlier);
  TMessage stale = msg(0x17ED, 0, 0, "old failure");
  stale.RunId = earlier;
  EXPECT_FALSE(FProj->HandleRunMessage(stale));
  EXPECT_EQ(FProj->LastRun().State, TRunState::rsRunning);
}

// The engine numbers a run's tasks when the run starts; what the list does after Cancel must not
// move a late message of the run onto another task.
TEST_F(GSProjRunTest, RunTasksAreTheTasksTheRunStartedWith) {
  TGSTask& a = AddGif("a.gif", 8, 8, 1);
  TGSTask& b = AddGif("b.gif", 8, 8, 1);
  TGSTask& c = AddGif("c.gif", 8, 8, 1);
  b.Checked = false;
  FProj->StartConversion(nullptr, false, nullptr, nullptr);
  // Ends the worker but not the run's numbering: RunTask must still answer afterwards, when late
  // messages are handled.
  FProj->FreeWorker();
  TGSTaskList& tasks = FProj->Tasks;
  struct TStep {
    const char* Name;
    std::function<void()> Edit;  // applied after the steps before it
    // What RunTask(0) and RunTask(1) must give after the step; null once that task has left the
    // list.
    const TGSTask* First;
    const TGSTask* Second;
  };
  // The steps build on each other, so their order counts. The list goes from a, b, c to c, b, a by
  // the swap, to c, b by the removal and to c, b, d by the new file. Index 0 still means a, so it
  // gives null and neither c nor d, even if d gets a's old address.
  const TStep steps[] = {
      {"as started: the checked tasks in list order", [] {}, &a, &c},
      {"b checked since", [&] { b.Checked = true; }, &a, &c},
      {"a and c swapped", [&] { tasks.Exchange(0, 2); }, &a, &c},
      {"a removed", [&] { tasks.Remove(&a); }, nullptr, &c},
      {"a file added since, perhaps where a was", [&] { AddGif("d.gif", 8, 8, 1); }, nullptr, &c},
      {"all removed", [&] { tasks.Clear(); }, nullptr, nullptr},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Edit();
    EXPECT_EQ(FProj->RunTask(0), step.First);
    EXPECT_EQ(FProj->RunTask(1), step.Second);
    // Two tasks were started, so 2 and -1 are out of range. RunTask answers null there, where
    // Tasks.Items throws for a bad index.
    EXPECT_EQ(FProj->RunTask(2), nullptr);
    EXPECT_EQ(FProj->RunTask(-1), nullptr);
  }
}

// However a title reached the task, a video run does not write into a folder it names.
TEST_F(GSProjRunTest, AVideoRunWithATitleThatIsNoFileNameStartsNothing) {
  TGSTask& a = AddGif("a.gif", 8, 8, 1);
  // Returns a setter instead of setting the title at once, so each case gets its own title when
  // its turn comes and not the last one in the table.
  const auto title = [&](const char* text) { return [&a, text] { a.OutputTitle = text; }; };
  struct TCase {
    const char* Name;
    std::function<void()> Set;
    const char* Words;
  };
  const TCase cases[] = {
      {"a folder path", title("sub/a"), "contains \"/\""},
      {"climbing out", title("../a"), "contains \"/\""},
      {"dot dot", title(".."), "names a folder"},
      {"empty", title(""), "title is empty"},
      {"a default suffix with a folder in it, from a hand-edited settings file",
       [&] {
         // ApplyDefaults copies the folder settings into the project as well, so they are set to
         // keep the output in out/. It then rebuilds the title from the input's name and the
         // suffix, giving "a/deep" without anyone typing a title.
         FConfig.SetDefOutputDir(FDir.File("out/"));
         FConfig.SetDefUseInputDir(false);
         FConfig.SetDefOutputSuffix("/deep");
         FProj->ApplyDefaults(true);
       },
       "contains \"/\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set();
    try {
      FProj->StartConversion(nullptr, false, nullptr, nullptr);
      ADD_FAILURE() << "started with the title \"" << a.OutputTitle << "\"";
      // Reached only when the start was wrongly accepted; it ends that worker so that the next
      // case begins without one.
      FProj->FreeWorker();
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.Words), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(a.InputFile), std::string::npos) << e.what();
    }
    EXPECT_EQ(FProj->Worker(), nullptr);
    EXPECT_TRUE(fs::is_empty(FDir.File("out")));
    // The place "../a" would lead to: out/ followed by ../a.avi is this file, which the check on
    // out/ alone would miss.
    EXPECT_FALSE(fs::exists(FDir.File("a.avi")));
    // Pictures are named after the input, not the title: their run starts.
    apptest::TRecordingTarget pictures{&FDispatcher.Dispatcher()};
    FProj->StartConversion(&pictures, true, nullptr, nullptr);
    FProj->FreeWorker();
    for (const TMessage& m : pictures.Messages()) FProj->HandleRunMessage(m);
    EXPECT_EQ(FProj->LastRun().State, TRunState::rsSucceeded);
    // The picture run has just written here, and the next case expects an empty folder after its
    // refused start.
    fs::remove_all(FDir.File("out"));
    fs::create_directories(FDir.File("out"));
  }
}

}  // namespace
}  // namespace tolbex
