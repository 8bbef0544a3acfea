/*
 * Runs the conversion worker on small generated GIFs and checks everything a run leaves behind:
 * its posted messages, outcome, prompts, log lines and output files. A test builds tasks and a
 * config, and RunWorker drives them on a worker thread and gathers the results in a TRun.
 * ExpectTypedMessagesAgree then holds the messages and the outcome against each other for the
 * three-task runs. Cancels and faults are injected through the CustomDraw callback, which the
 * worker calls while it draws frames, so the worker pointer a callback uses must be set before the
 * start. One test starts no worker and only decodes hand-made messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "EngineTestSupport.h"
#include "framvex/ConvertThread.h"
#include "framvex/RunMessages.h"
#include "framvex/util/FileUtils.h"
#include "framvex/util/Log.h"
#include "framvex/util/MainThreadDispatcher.h"
#include "ImageTestSupport.h"
#include "TestSupport.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

namespace {

using TPairs = std::vector<std::pair<uint64_t, int64_t>>;

// What one run left behind. The config's Handle points at Target, so a TRun has to outlive the
// worker that posts to it.
struct TRun {
  TRecordingTarget Target;
  std::vector<std::string> Prompts;  // files asked about
  // Starts true and is and-ed at each question, so a single prompt on another thread turns it
  // false for good. It also stays true when nothing was asked, which is why the prompts are
  // counted separately.
  bool PromptOnMainThread = true;
  std::string ErrorText;
  // Copied from WaitForEnd, so it can still be read after the worker is destroyed.
  TRunOutcome Outcome;
};

// Runs the worker while this thread serves the dispatcher, as the program's main thread does.
void RunWorker(const std::vector<TConvertFlagV>& tasks, TConfigFlagV config, TRun& run,
               const std::function<void(TConvertThreadV&)>& onCreated = {}) {
  // The declaration order matters: the scope is destroyed before the dispatcher it points to, so
  // the installed pointer does not outlive its object.
  TQueueDispatcher dispatcher;
  const TMainThreadDispatcherScope installed(&dispatcher);
  auto worker = std::make_unique<TConvertThreadV>(tasks, config);
  // Runs before Start, so a test can store the worker's address for its CustomDraw callback before
  // the first frame is drawn.
  if (onCreated) onCreated(*worker);
  worker->Start();
  run.Outcome = worker->WaitForEnd();
  EXPECT_TRUE(worker->Finished());
  // Has to be read before the worker is destroyed below.
  run.ErrorText = worker->ErrorText();
  // Destroys the worker while the dispatcher is still installed, and before the caller looks at
  // files and logs, so what the worker's destructor does is included in the checks.
  worker.reset();
}

// Every message read through the typed accessors agrees with the outcome, and only the last one
// carries it.
void ExpectTypedMessagesAgree(const TRun& run, const TRunOutcome& expected) {
  // Expected carries no Ending and no ErrorText worth comparing. Those two are checked against the
  // run's own messages and text instead.
  EXPECT_EQ(run.Outcome.Result, expected.Result);
  EXPECT_EQ(run.Outcome.TaskCount, expected.TaskCount);
  EXPECT_EQ(run.Outcome.Converted, expected.Converted);
  EXPECT_EQ(run.Outcome.Failed, expected.Failed);
  EXPECT_EQ(run.Outcome.Skipped, expected.Skipped);
  EXPECT_EQ(run.Outcome.FailedIndex, expected.FailedIndex);
  EXPECT_EQ(run.Outcome.FirstConverted, expected.FirstConverted);
  EXPECT_EQ(run.Outcome.ErrorText, run.ErrorText);
  // The ending the outcome names is the one the messages took (a run without a target posts none).
  const size_t failures = run.Target.Of(WM_GIF_ERROR).size(), finishes = run.Target.Of(WM_GIF_FINISH).size();
  // A run with a null Handle has no messages to count, and the counts of 1 below would fail for
  // it.
  if (!run.Target.Messages().empty()) {
    switch (run.Outcome.Ending) {
      case TRunEnding::reFinish: EXPECT_EQ(failures, 0u); EXPECT_EQ(finishes, 1u); break;
      case TRunEnding::reFailureThenFinish: EXPECT_EQ(failures, 1u); EXPECT_EQ(finishes, 1u); break;
      case TRunEnding::reFailure: EXPECT_EQ(failures, 1u); EXPECT_EQ(finishes, 0u); break;
    }
  }
  const auto messages = run.Target.Messages();
  for (size_t i = 0; i < messages.size(); ++i) {
    // Built without a config, so it decodes by the default message numbers. A run given its own
    // numbers can't be checked with this helper.
    const TRunMessage m(messages[i]);
    const bool last = i + 1 == messages.size();
    // A failure message may or may not end the run. In a cancelled video run it is followed by the
    // end-of-run message, so it must not claim to be the end; in a run that stops at a failure it
    // is the last message and must.
    EXPECT_EQ(m.EndsRun(), last) << "message " << i;
    switch (m.Kind()) {
      case TRunMessageKind::rmProgress:
        EXPECT_EQ(m.TaskCount(), expected.TaskCount);
        EXPECT_GE(m.TaskIndex(), 0);
        EXPECT_LT(m.TaskIndex(), expected.TaskCount);
        EXPECT_GE(m.Percent(), 0);
        EXPECT_LE(m.Percent(), 100);
        break;
      case TRunMessageKind::rmTaskDone: EXPECT_EQ(m.TaskCount(), expected.TaskCount); break;
      case TRunMessageKind::rmFailure:
        // Compares each failure message with the one FailedIndex, so this helper fits runs with at
        // most one failure. The tests that go on after failures make their own checks.
        EXPECT_EQ(m.TaskIndex(), expected.FailedIndex);
        EXPECT_EQ(m.FailureText(), run.ErrorText);
        EXPECT_EQ(m.IsCancel(), expected.Result == TRunResult::rrCancelled);
        break;
      case TRunMessageKind::rmFinish:
        EXPECT_EQ(m.CompletedCount(), expected.Converted);
        // The end-of-run message carries the index of the first converted task here, or -1 when
        // none was converted.
        EXPECT_EQ(m.TaskIndex(), expected.FirstConverted);
        break;
      default: ADD_FAILURE() << "unknown message " << messages[i].Msg;
    }
    if (last) {
      // A null outcome would be dereferenced by the next lines, so this check leaves the helper
      // instead of going on.
      ASSERT_NE(m.Outcome(), nullptr);
      EXPECT_EQ(m.Outcome()->Result, run.Outcome.Result);
      EXPECT_EQ(m.Outcome()->Converted, run.Outcome.Converted);
      EXPECT_EQ(m.Outcome()->Skipped, run.Outcome.Skipped);
      EXPECT_EQ(m.Outcome()->Ending, run.Outcome.Ending);
    }
  }
}

// The outcome of a run of exactly three tasks. Whatever was neither converted nor failed counts as
// skipped, and that includes tasks the run did not reach: a cancel in the second task gives 1
// converted, 1 failed and 3 - 1 - 1 = 1 skipped. A cancel at the first question, with 0 and 0,
// gives 3 skipped.
TRunOutcome Expected(TRunResult result, int converted, int failed, int failedIndex, int first) {
  TRunOutcome o;
  o.Result = result;
  o.TaskCount = 3;
  o.Converted = converted;
  o.Failed = failed;
  o.Skipped = 3 - converted - failed;
  o.FailedIndex = failedIndex;
  o.FirstConverted = first;
  return o;
}

// Five frames. The test of a GIF cut short takes its expected count from this layout, so changing
// the frame number here carries through to it.
TGifLayout Animation() { return SolidAnimation(16, 16, 5, 8, 1); }

// Directory order is unspecified, so the names are sorted to be comparable. A folder that does not
// exist makes the iterator throw, unlike FolderNames.
std::vector<std::string> FolderNamesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Three video tasks of the same GIF, out0.avi to out2.avi.
std::vector<TConvertFlagV> ThreeTasks(const TTempDir& dir) {
  // The tasks only name a.gif; the caller has to make it in the same folder before the run.
  std::vector<TConvertFlagV> tasks;
  for (int i = 0; i < 3; ++i) tasks.push_back(VideoTask(dir.File("a.gif"), dir.File("out" + std::to_string(i) + ".avi")));
  return tasks;
}

}  // namespace

// Runs three tasks with different existing outputs and scripted answers, then compares the raw
// message words, the number of questions and the files on disk. Which outputs were written is the
// base from which the expected outcome is worked out.
TEST(ConvertThread, MessageSequences) {
  const auto mainThread = std::this_thread::get_id();
  struct Case {
    const char* name;
    std::vector<bool> existing;             // outputs present before the run
    std::vector<TOverwriteFlag> answers;    // in order of questions; empty = no prompt callback
    bool handle;
    // Pairs of WParam and LParam: the number of tasks in the run and the index of the finished
    // one. A skipped task posts none, so skipping the second leaves {3, 0} and {3, 2}.
    TPairs done;
    // The number of converted tasks and the index of the first of them. Skipping the first of
    // three gives {2, 1}; a cancel before anything was converted gives {0, -1}.
    TPairs finish;
    // Questions expected, which can be fewer than the existing outputs: with "overwrite all" three
    // files exist and one question is asked.
    int prompts;
    std::vector<bool> written;              // outputs replaced or made by the run
    TRunResult result;
  } cases[] = {
      {"all succeed", {false, false, false}, {}, true, {{3, 0}, {3, 1}, {3, 2}}, {{3, 0}}, 0, {true, true, true}, TRunResult::rrSucceeded},
      {"second skipped", {false, true, false}, {owNo}, true, {{3, 0}, {3, 2}}, {{2, 0}}, 1, {true, false, true}, TRunResult::rrSucceeded},
      {"first skipped", {true, false, false}, {owNo}, true, {{3, 1}, {3, 2}}, {{2, 1}}, 1, {false, true, true}, TRunResult::rrSucceeded},
      {"overwrite all asks once", {true, true, true}, {owOverwriteAll}, true, {{3, 0}, {3, 1}, {3, 2}}, {{3, 0}}, 1, {true, true, true}, TRunResult::rrSucceeded},
      {"cancel at the first", {true, true, false}, {owCancel}, true, {}, {{0, -1}}, 1, {false, false, false}, TRunResult::rrCancelled},
      {"no prompt overwrites", {true, true, true}, {}, true, {{3, 0}, {3, 1}, {3, 2}}, {{3, 0}}, 0, {true, true, true}, TRunResult::rrSucceeded},
      {"handle 0", {false, false, false}, {}, false, {}, {}, 0, {true, true, true}, TRunResult::rrSucceeded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    MakeGif(dir.File("a.gif"), Animation());
    std::vector<TConvertFlagV> tasks;
    for (int i = 0; i < 3; ++i) {
      const std::string out = dir.File("out" + std::to_string(i) + ".avi");
      // Three bytes, shorter than any video, so the size alone tells later whether the file was
      // replaced.
      if (c.existing[i]) testsupport::WriteFileBytes(out, {'o', 'l', 'd'});
      tasks.push_back(VideoTask(dir.File("a.gif"), out));
    }
    TRun run;
    TConfigFlagV config;
    config.Handle = c.handle ? &run.Target : nullptr;
    config.TempDir = dir.Path();
    size_t next = 0;
    // With no answers the callback stays unset, which is a case of its own: existing outputs are
    // then replaced without a question.
    if (!c.answers.empty()) {
      config.OverwritePrompt = [&](const std::string& file) {
        run.Prompts.push_back(file);
        run.PromptOnMainThread = run.PromptOnMainThread && std::this_thread::get_id() == mainThread;
        // A question beyond the scripted answers is answered with overwrite, so the run still ends
        // and the surplus shows up in the prompt count.
        return next < c.answers.size() ? c.answers[next++] : owOverwrite;
      };
    }
    RunWorker(tasks, config, run);
    EXPECT_EQ(run.ErrorText, "");
    // Works out the expected counts from the written flags. For {false, true, true} converted
    // becomes 2 and first becomes 1, and Expected turns the rest into 1 skipped.
    int converted = 0, first = -1;
    for (int i = 0; i < 3; ++i) {
      if (!c.written[i]) continue;
      ++converted;
      if (first < 0) first = i;
    }
    ExpectTypedMessagesAgree(run, Expected(c.result, converted, 0, -1, first));
    EXPECT_EQ(run.Target.Of(WM_GIF_DONE), c.done);
    EXPECT_EQ(run.Target.Of(WM_GIF_FINISH), c.finish);
    EXPECT_TRUE(run.Target.Of(WM_GIF_ERROR).empty());
    EXPECT_EQ(static_cast<int>(run.Prompts.size()), c.prompts);
    EXPECT_TRUE(run.PromptOnMainThread);
    if (!c.handle) {
      EXPECT_TRUE(run.Target.Messages().empty());
    }
    for (int i = 0; i < 3; ++i) {
      const auto bytes = ReadFileBytes(tasks[i].OutputPath);
      // More than the three bytes of the old content means a real video. In the cancel case the
      // third output did not exist before, and it must not count as replaced either.
      const bool replaced = bytes.size() > 3;
      EXPECT_EQ(replaced, c.written[i]) << "task " << i;
    }
    // Progress of a task comes before its task-done message.
    if (c.handle && !c.done.empty()) {
      const auto messages = run.Target.Messages();
      for (const auto& [w, index] : c.done) {
        int lastProgress = -1, doneAt = -1;
        for (int m = 0; m < static_cast<int>(messages.size()); ++m) {
          // The low 16 bits hold the task index and the high 16 the task count. For the second of
          // three tasks WParam is (3 << 16) | 1 = 196609, and 196609 & 0xFFFF gives 1. Later
          // matches overwrite earlier ones, so the last progress message of the task remains.
          if (messages[m].Msg == WM_GIF_PROGRESS && static_cast<int64_t>(messages[m].WParam & 0xFFFF) == index) lastProgress = m;
          if (messages[m].Msg == WM_GIF_DONE && messages[m].LParam == index) doneAt = m;
        }
        EXPECT_GE(lastProgress, 0);
        EXPECT_LT(lastProgress, doneAt);
        EXPECT_EQ(messages[lastProgress].WParam >> 16, 3u);
        // The last report before the task-done message has to be the full 100 percent.
        EXPECT_EQ(messages[lastProgress].LParam, 100);
      }
    }
  }
}

TEST(ConvertThread, CancelNoticedByTheFrameReader) {
  // The painter runs on the worker for each frame: cancel in the middle of the second task, in
  // its first encoding or in one that measures its bytes (a small clip is encoded again).
  struct Case {
    const char* Name;
    int Encoding;  // of the second task, from 1
    int Frame;
  } cases[] = {{"first encoding", 1, 2}, {"an encoding that measures", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir dir;
    MakeGif(dir.File("a.gif"), Animation());
    const std::vector<TConvertFlagV> tasks = ThreeTasks(dir);
    TRun run;
    TConfigFlagV config;
    config.Handle = &run.Target;
    config.TempDir = dir.Path();
    // Filled in by the onCreated callback of RunWorker before the start, so CustomDraw does not
    // see it null. The same pattern is used by the other tests that cancel.
    TConvertThreadV* worker = nullptr;
    int encoding = 0;  // of the second task, counted by its first frames
    config.CustomDraw = [&](TGPGraphics&, int, int, int frame, int) {
      // Indices count from 0, so this lets the first task finish untouched and acts in the second.
      if (worker->CurrentIndex() != 1) return;
      // Has to come before the comparison below: in the second case the cancel falls on frame 0 of
      // encoding 2, which is the very call that raises the count to 2.
      if (frame == 0) ++encoding;
      if (encoding == c.Encoding && frame == c.Frame) worker->Cancel();
    };
    RunWorker(tasks, config, run, [&](TConvertThreadV& w) { worker = &w; });
    // Shows that the cancel fell where the case wanted it and that no further encoding began after
    // it. If the clip were encoded just once, the second case would stop here with a count of 1.
    ASSERT_EQ(encoding, c.Encoding);
    EXPECT_EQ(run.ErrorText, "User Cancel");
    const auto messages = run.Target.Messages();
    // The next line takes the last message but one, and with an unsigned size a shorter list would
    // wrap around.
    ASSERT_GE(messages.size(), 2u);
    const TMessage& error = messages[messages.size() - 2];
    EXPECT_EQ(error.Msg, WM_GIF_ERROR);
    EXPECT_EQ(error.Text, "User Cancel");
    EXPECT_EQ(error.LParam, 1);
    EXPECT_EQ(messages.back().Msg, WM_GIF_FINISH);
    // One task was converted before the cancel, and it was task 0.
    EXPECT_EQ(messages.back().WParam, 1u);
    EXPECT_EQ(messages.back().LParam, 0);
    EXPECT_EQ(run.Target.Of(WM_GIF_DONE), (TPairs{{3, 0}}));
    // The temporary folder is this same folder, so the list also shows that neither a partial
    // out1.avi nor a temporary file stayed behind.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.gif", "out0.avi"}));
    ExpectTypedMessagesAgree(run, Expected(TRunResult::rrCancelled, 1, 1, 1, 0));
  }
}

// Makes the second task fail at the start of its encoder, after the first has been converted. The
// failure message must then be the last one, with no end-of-run message after it.
TEST(ConvertThread, FailureStopsTheRunWithoutFinish) {
  // The library folder lives in a directory of its own, so it does not appear in the list of
  // outputs checked at the end.
  TTempDir dir, libs;
  MakeGif(dir.File("a.gif"), Animation());
  const std::vector<TConvertFlagV> tasks = ThreeTasks(dir);
  TRun run;
  TConfigFlagV config;
  config.Handle = &run.Target;
  config.TempDir = dir.Path();
  config.AVLibDir = libs.File("ffmpeg/");
  // The folder must exist when the run starts, or already the first task would fail.
  std::filesystem::create_directories(config.AVLibDir);
  TConvertThreadV* worker = nullptr;
  // The encoder libraries' folder vanishes during the first task.
  config.CustomDraw = [&](TGPGraphics&, int, int, int, int) {
    // Called for every frame of the first task. Removing a folder that is already gone does
    // nothing, so the repeats do no harm.
    if (worker->CurrentIndex() == 0) std::filesystem::remove_all(config.AVLibDir);
  };
  RunWorker(tasks, config, run, [&](TConvertThreadV& w) { worker = &w; });
  EXPECT_EQ(run.ErrorText, "Error in InitFFVCL");
  EXPECT_EQ(run.Target.Of(WM_GIF_DONE), (TPairs{{3, 0}}));
  // The first word is 0 for this failure and the second is the index of the failed task.
  EXPECT_EQ(run.Target.Of(WM_GIF_ERROR), (TPairs{{0, 1}}));
  EXPECT_TRUE(run.Target.Of(WM_GIF_FINISH).empty());
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.gif", "out0.avi"}));
  ExpectTypedMessagesAgree(run, Expected(TRunResult::rrFailed, 1, 1, 1, 0));
}

TEST(ConvertThread, StillPicturesAndBadInputsGoThroughTheRun) {
  TTempDir dir;
  // Bytes with no GIF signature, so the failure comes from reading the input.
  testsupport::WriteFileBytes(dir.File("notes.gif"), std::vector<uint8_t>(64, 'n'));
  TGifLayout design = Animation();
  MakeGif(dir.File("a.gif"), design);
  TRun run;
  TConfigFlagV config;
  config.Handle = &run.Target;
  config.TempDir = dir.Path();
  RunWorker({VideoTask(dir.File("a.gif"), dir.File("ok.avi")), VideoTask(dir.File("notes.gif"), dir.File("bad.avi"))}, config, run);
  // Holds all messages of the run, not just the failures; the last one has to be the failure of
  // the second task.
  const auto errors = run.Target.Messages();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().Msg, WM_GIF_ERROR);
  EXPECT_EQ(errors.back().LParam, 1);
  EXPECT_NE(errors.back().Text.find("notes.gif"), std::string::npos) << errors.back().Text;
  EXPECT_TRUE(run.Target.Of(WM_GIF_FINISH).empty());
  // The failed task leaves no bad.avi, while the video finished before it is kept.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.gif", "notes.gif", "ok.avi"}));
}

TEST(ConvertThread, CancelDuringTheProgressReportIsACancelNotAFailure) {
  // Image series report progress after each picture; there the cancel leaves the run as an
  // exception and the failure is the run's last message.
  TTempDir dir;
  MakeGif(dir.File("a.gif"), Animation());
  std::vector<TConvertFlagV> tasks = ThreeTasks(dir);
  // All three series share a folder and produce the same names. No prompt is set, so pictures that
  // exist already are replaced without a question.
  for (TConvertFlagV& t : tasks) t.OutputPath = dir.File("series/");
  TRun run;
  TConfigFlagV config;
  config.Handle = &run.Target;
  config.TempDir = dir.Path();
  config.Mode = cmImageSerial;
  TConvertThreadV* worker = nullptr;
  config.CustomDraw = [&](TGPGraphics&, int, int, int, int) {
    if (worker->CurrentIndex() == 1) worker->Cancel();
  };
  RunWorker(tasks, config, run, [&](TConvertThreadV& w) { worker = &w; });
  EXPECT_EQ(run.ErrorText, "User Cancel");
  // A video run posts its end-of-run message after a cancel; here the failure message is the last,
  // though the outcome is a cancel all the same.
  EXPECT_TRUE(run.Target.Of(WM_GIF_FINISH).empty());
  ExpectTypedMessagesAgree(run, Expected(TRunResult::rrCancelled, 1, 1, 1, 0));
}

// A picture series whose pictures exist is asked about once, before anything is written: the
// question names the first existing picture and how many exist, and its answers mean what they
// mean for videos. Task 0 writes a_01..a_12 (a_03, a_07, a_12 exist), task 1 b_1..b_3 (b_2).
TEST(ConvertThread, ExistingPicturesOfASeriesAreAskedAboutOnce) {
  struct TAsked {
    std::string File;
    int Count;
    // Lets the recorded questions be compared with the expected ones as whole vectors, order
    // included.
    bool operator==(const TAsked&) const = default;
  };
  struct Case {
    const char* name;
    std::vector<TOverwriteFlag> answers;  // empty: no question at all
    std::vector<TAsked> asked;            // names relative to the folder
    bool aWritten, bWritten;
    TRunResult result;
    TPairs finish;
  } cases[] = {
      {"Yes to each", {owOverwrite, owOverwrite}, {{"a_03.png", 3}, {"b_2.png", 1}}, true, true, TRunResult::rrSucceeded, {{2, 0}}},
      {"Yes to all asks once", {owOverwriteAll}, {{"a_03.png", 3}}, true, true, TRunResult::rrSucceeded, {{2, 0}}},
      {"No skips the series", {owNo, owOverwrite}, {{"a_03.png", 3}, {"b_2.png", 1}}, false, true, TRunResult::rrSucceeded, {{1, 1}}},
      {"Cancel ends the run", {owCancel}, {{"a_03.png", 3}}, false, false, TRunResult::rrCancelled, {{0, -1}}},
      {"no question replaces", {}, {}, true, true, TRunResult::rrSucceeded, {{2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    // The frame count sets the width of the numbers: 12 frames give a_01 to a_12, while the 3
    // frames of the other GIF give b_1 to b_3. The old files have to be named to match, or no
    // question would be asked.
    MakeGif(dir.File("a.gif"), SolidAnimation(8, 8, 12, 10, 1));
    MakeGif(dir.File("b.gif"), SolidAnimation(8, 8, 3, 10, 1));
    std::filesystem::create_directories(dir.File("out"));
    const std::vector<std::string> old = {"a_03.png", "a_07.png", "a_12.png", "b_2.png"};
    for (const std::string& name : old) testsupport::WriteFileBytes(dir.File("out/" + name), {'o', 'l', 'd'});
    std::vector<TConvertFlagV> tasks;
    for (const char* input : {"a", "b"}) {
      TConvertFlagV task = VideoTask(dir.File(std::string(input) + ".gif"), dir.File("out/"));
      task.ImagePrefix = std::string(input) + "_";
      task.ImageFormat = gitPNG;
      tasks.push_back(task);
    }
    TRun run;
    TConfigFlagV config;
    config.Handle = &run.Target;
    config.TempDir = dir.File("temp/");
    config.Mode = cmImageSerial;
    std::vector<TAsked> asked;
    std::vector<std::string> folderWhenAsked;
    if (!c.answers.empty()) {
      // This callback takes the count of existing pictures as well as the name; other tests set
      // the same field with a callback that takes the name alone.
      config.OverwritePrompt = [&](const std::string& file, int count) {
        asked.push_back({file.substr(dir.File("out/").size()), count});
        // Lists the folder at the first question, so a picture written too early would add to the
        // four old names.
        if (asked.size() == 1) folderWhenAsked = FolderNamesOf(dir.File("out"));
        return asked.size() <= c.answers.size() ? c.answers[asked.size() - 1] : owOverwrite;
      };
    }
    RunWorker(tasks, config, run);
    EXPECT_EQ(run.ErrorText, "");
    EXPECT_EQ(run.Outcome.Result, c.result);
    EXPECT_EQ(asked, c.asked);
    if (!asked.empty()) {
      EXPECT_EQ(folderWhenAsked.size(), old.size()) << "pictures were written before the first question";
    }
    EXPECT_EQ(run.Target.Of(WM_GIF_FINISH), c.finish);
    const std::vector<std::string> names = FolderNamesOf(dir.File("out"));
    // Replaced pictures keep their names, so only new ones add to the four old: 12 - 3 = 9 from
    // the first series and 3 - 1 = 2 from the second. Yes to each gives 15 names, No to the first
    // gives 6, and Cancel leaves 4.
    EXPECT_EQ(names.size(), old.size() + (c.aWritten ? 9u : 0u) + (c.bWritten ? 2u : 0u));
    for (const std::string& name : old) {
      const bool written = name[0] == 'a' ? c.aWritten : c.bWritten;
      EXPECT_EQ(ReadFileBytes(dir.File("out/" + name)).size() > 3, written) << name;
    }
  }
}

// Builds each kind of message with the run's own numbers and reads it back through the typed
// accessors, without a worker.
TEST(RunMessage, DecodesTheWordsByTheRunsMessageNumbers) {
  TConfigFlagV run;
  // Chosen to differ from one another and from the default numbers, so that decoding with the
  // wrong set can't succeed by chance.
  run.ProgressMsg = 100;
  run.DoneMsg = 101;
  run.ErrorMsg = 102;
  run.FinishMsg = 103;
  run.RunId = 7;
  struct Case {
    const char* name;
    TMessage message;
    TRunMessageKind kind;
    // What each accessor must return; a value the message kind does not carry reads as 0. For the
    // end of run the index is the first converted task, so FinishMessage(run, 5, 1) reads as index
    // 1 and completed 5.
    int index, count, percent, completed;
    std::string text;
    bool cancel;
  } cases[] = {
      {"progress", ProgressMessage(run, 4, 12, 63), TRunMessageKind::rmProgress, 4, 12, 63, 0, "", false},
      {"done", TaskDoneMessage(run, 11, 12), TRunMessageKind::rmTaskDone, 11, 12, 0, 0, "", false},
      {"failure", FailureMessage(run, 2, "Error in InitFFVCL", false), TRunMessageKind::rmFailure, 2, 0, 0, 0, "Error in InitFFVCL", false},
      {"cancel", FailureMessage(run, 3, "User Cancel", true), TRunMessageKind::rmFailure, 3, 0, 0, 0, "User Cancel", true},
      {"finish", FinishMessage(run, 5, 1), TRunMessageKind::rmFinish, 1, 0, 0, 5, "", false},
      {"finish without tasks", FinishMessage(run, 0, -1), TRunMessageKind::rmFinish, -1, 0, 0, 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.message.RunId, 7u);
    // Given the config, the decoder takes the message numbers from it instead of the defaults.
    const TRunMessage m(c.message, run);
    EXPECT_EQ(m.Kind(), c.kind);
    EXPECT_EQ(m.TaskIndex(), c.index);
    EXPECT_EQ(m.TaskCount(), c.count);
    EXPECT_EQ(m.Percent(), c.percent);
    EXPECT_EQ(m.CompletedCount(), c.completed);
    EXPECT_EQ(m.FailureText(), c.text);
    EXPECT_EQ(m.IsCancel(), c.cancel);
    // Read with the program's numbers, these are no run messages at all.
    EXPECT_EQ(TRunMessage(c.message).Kind(), TRunMessageKind::rmOther);
  }
  // The progress words are the protocol's: count in the high 16 bits, index in the low.
  EXPECT_EQ(ProgressMessage(run, 4, 12, 63).WParam, (12u << 16) | 4u);
}

// The log is shared between the program and the run. The program lets go of it at the first frame,
// and the run must go on writing to the same log until it ends.
TEST(ConvertThread, TheRunKeepsItsLogWhenTheProgramClosesIt) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), Animation());
  SetLogObj(std::make_shared<TLog>(dir.File("log.txt")));
  TRun run;
  TConfigFlagV config;
  config.Handle = &run.Target;
  config.TempDir = dir.Path();
  config.Log = LogObj();
  // The program closes its log while the worker is still writing to it.
  config.CustomDraw = [](TGPGraphics&, int, int, int frame, int) {
    // Runs on the worker, and a small clip may be drawn more than once, so the release can be
    // repeated when the log is already gone.
    if (frame == 0) ReleaseLogObj();
  };
  // Watches the log without keeping it alive; a shared pointer here would stop it from ever
  // expiring.
  const std::weak_ptr<TLog> log = config.Log;
  // The config is moved so that this test keeps no reference of its own to the log, otherwise the
  // check for expiry below would fail.
  RunWorker({VideoTask(dir.File("a.gif"), dir.File("a.avi"))}, std::move(config), run);
  EXPECT_EQ(LogObj(), nullptr);
  EXPECT_TRUE(log.expired()) << "the run lets go of the log when it ends";
  EXPECT_EQ(run.Outcome.Result, TRunResult::rrSucceeded);
  const auto bytes = ReadFileBytes(dir.File("log.txt"));
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("FFVCL.Start over"), std::string::npos) << "lines written after the program closed its log";
  // Written when the converter is destroyed, so the run must hold the log up to that point and not
  // just through the encoding.
  EXPECT_NE(text.find("End TBaseImage2Video.Destroy"), std::string::npos);
}

// The run's log is the one its record names, whatever the program's own log is: the music
// merge and a failure at the thread's edge write there too.
TEST(ConvertThread, EveryPartOfTheRunWritesToTheRunsLog) {
  // Throws from every Post, so the exception comes from reporting and not from the conversion, and
  // has to be caught where the thread's work ends.
  class TBrokenTarget : public IMessageTarget {
  public:
    void Post(const TMessage&) override { throw std::runtime_error("the receiver is broken"); }
  };
  struct Case {
    const char* name;
    bool music;
    bool brokenTarget;
    std::string line;
  } cases[] = {
      {"music merge", true, false, "Video : Merge \""},
      {"failure at the thread's edge", false, true, "Thread error: the receiver is broken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    MakeGif(dir.File("a.gif"), Animation());
    MakeWav(dir.File("tone.wav"), 0.5);
    // A second log, installed as the program's own, to catch lines that go to the wrong place.
    SetLogObj(std::make_shared<TLog>(dir.File("program.log")));
    TRun run;
    TBrokenTarget broken;
    TConfigFlagV config;
    // The cast gives both branches the common base type; pointers to two different target classes
    // do not convert to each other.
    config.Handle = c.brokenTarget ? static_cast<IMessageTarget*>(&broken) : &run.Target;
    config.TempDir = dir.Path();
    config.Log = std::make_shared<TLog>(dir.File("run.log"));
    TConvertFlagV task = VideoTask(dir.File("a.gif"), dir.File("a.avi"));
    if (c.music) task.AudioFile = dir.File("tone.wav");
    RunWorker({task}, std::move(config), run);
    // Drops the program's log before its file is read, and leaves no global log behind for the
    // tests that follow.
    ReleaseLogObj();
    const auto runBytes = ReadFileBytes(dir.File("run.log"));
    const std::string runLog(runBytes.begin(), runBytes.end());
    EXPECT_NE(runLog.find(c.line), std::string::npos) << runLog;
    // The file may not exist when nothing was written to that log, which is just as good a result.
    if (std::filesystem::exists(dir.File("program.log"))) {
      const auto programBytes = ReadFileBytes(dir.File("program.log"));
      const std::string programLog(programBytes.begin(), programBytes.end());
      EXPECT_EQ(programLog.find(c.line), std::string::npos) << programLog;
    }
  }
}

// A task that fails ends the run, or, when the run goes on after failures, fails alone: its
// failure is posted when it happens, the next task is converted, and the run ends with the end
// of run. Either way the outcome says how each task ended, and the log has a line for each end.
TEST(ConvertThread, FailedTaskStopsTheRunOrFailsAlone) {
  using R = TTaskResult;
  struct Case {
    const char* name;
    bool goOn;
    TConvertMode mode;
    // The expected end of each of the four tasks. Those after a stop are still listed, as not
    // started.
    std::vector<R> ends;
    TRunResult result;
    // Going on ends with the end-of-run message even though tasks failed, so the result and the
    // ending have to be looked at separately.
    TRunEnding ending;
    int converted;
  } cases[] = {
      {"stop: video", false, cmVideo, {R::trConverted, R::trFailed, R::trNotStarted, R::trNotStarted},
       TRunResult::rrFailed, TRunEnding::reFailure, 1},
      {"go on: video", true, cmVideo, {R::trConverted, R::trFailed, R::trConverted, R::trFailed},
       TRunResult::rrFailed, TRunEnding::reFinish, 2},
      {"go on: pictures", true, cmImageSerial, {R::trConverted, R::trFailed, R::trConverted, R::trFailed},
       TRunResult::rrFailed, TRunEnding::reFinish, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    MakeGif(dir.File("a.gif"), Animation());
    MakeGif(dir.File("c.gif"), Animation());
    testsupport::WriteFileBytes(dir.File("notes.gif"), std::vector<uint8_t>(64, 'n'));
    std::vector<TConvertFlagV> tasks;
    for (const char* name : {"a", "notes", "c"}) {
      tasks.push_back(VideoTask(dir.File(std::string(name) + ".gif"),
                                c.mode == cmVideo ? dir.File(std::string(name) + ".avi") : dir.File("series/")));
      tasks.back().ImagePrefix = name;
    }
    // The last one's input is gone by the time it comes.
    tasks.push_back(VideoTask(dir.File("gone.gif"), dir.File("gone.avi")));
    if (c.mode == cmImageSerial) tasks.back().OutputPath = dir.File("series/");
    TRun run;
    TConfigFlagV config;
    config.Handle = &run.Target;
    config.TempDir = dir.Path();
    config.Mode = c.mode;
    config.GoOnAfterFailure = c.goOn;
    config.Log = std::make_shared<TLog>(dir.File("run.log"));
    RunWorker(tasks, std::move(config), run);

    EXPECT_EQ(run.Outcome.Result, c.result);
    EXPECT_EQ(run.Outcome.Ending, c.ending);
    EXPECT_EQ(run.Outcome.Converted, c.converted);
    // The index of the first failure, also when the last task fails after it.
    EXPECT_EQ(run.Outcome.FailedIndex, 1);
    EXPECT_NE(run.Outcome.ErrorText.find("notes.gif"), std::string::npos) << "the first failure's text";
    ASSERT_EQ(run.Outcome.Tasks.size(), c.ends.size());
    for (size_t i = 0; i < c.ends.size(); ++i) {
      EXPECT_EQ(run.Outcome.Tasks[i].Result, c.ends[i]) << "task " << i;
      // A reason goes with a failed task and with no other end.
      EXPECT_EQ(run.Outcome.Tasks[i].Reason.empty(), c.ends[i] != R::trFailed) << "task " << i;
    }
    // One failure message per failed task, in order; only the last message ends the run.
    std::vector<int64_t> failed;
    for (const TMessage& m : run.Target.Messages())
      if (m.Msg == WM_GIF_ERROR) failed.push_back(m.LParam);
    // Tasks 1 and 3 fail when the run goes on; a run that stops does not get to task 3.
    const std::vector<int64_t> expectedFailed = c.goOn ? std::vector<int64_t>{1, 3} : std::vector<int64_t>{1};
    EXPECT_EQ(failed, expectedFailed);
    const auto messages = run.Target.Messages();
    ASSERT_FALSE(messages.empty());
    for (size_t i = 0; i + 1 < messages.size(); ++i) EXPECT_FALSE(TRunMessage(messages[i]).EndsRun()) << i;
    EXPECT_EQ(messages.back().Msg, c.goOn ? WM_GIF_FINISH : WM_GIF_ERROR);
    ASSERT_NE(TRunMessage(messages.back()).Outcome(), nullptr);
    // The outcome carried by the last message has an entry for each task, including those not
    // started.
    EXPECT_EQ(TRunMessage(messages.back()).Outcome()->Tasks.size(), c.ends.size());

    const auto bytes = ReadFileBytes(dir.File("run.log"));
    const std::string log(bytes.begin(), bytes.end());
    EXPECT_NE(log.find("Video : End convert file: " + dir.File("a.gif") + ": converted"), std::string::npos) << log;
    EXPECT_NE(log.find("Video : End convert file: " + dir.File("notes.gif") + ": failed: "), std::string::npos) << log;
    // The third task's line must be there exactly when the run went on, so one comparison covers
    // both cases.
    EXPECT_EQ(log.find("c.gif: converted") != std::string::npos, c.goOn) << log;
    // The total counts all four tasks, so a run stopped at the second says 1 of 4 and one that
    // went on says 2 of 4.
    EXPECT_NE(log.find("Video : End of run: " + std::to_string(c.converted) + " of 4 converted"), std::string::npos)
        << log;
  }
}

// The cancel ends a run that goes on after failures all the same, with its own text; the answer
// "No" is a skip.
TEST(ConvertThread, GoingOnStillStopsAtCancelAndSkipsAtNo) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), Animation());
  testsupport::WriteFileBytes(dir.File("notes.gif"), std::vector<uint8_t>(64, 'n'));
  std::vector<TConvertFlagV> tasks = {VideoTask(dir.File("a.gif"), dir.File("out0.avi")),
                                      VideoTask(dir.File("notes.gif"), dir.File("out1.avi")),
                                      VideoTask(dir.File("a.gif"), dir.File("out2.avi")),
                                      VideoTask(dir.File("a.gif"), dir.File("out3.avi"))};
  // Only the first task's output exists, so the answer No can skip that one and no other.
  testsupport::WriteFileBytes(tasks[0].OutputPath, {'o', 'l', 'd'});
  TRun run;
  TConfigFlagV config;
  config.Handle = &run.Target;
  config.TempDir = dir.Path();
  config.GoOnAfterFailure = true;
  config.Log = std::make_shared<TLog>(dir.File("run.log"));
  config.OverwritePrompt = [](const std::string&) { return owNo; };
  TConvertThreadV* worker = nullptr;
  config.CustomDraw = [&](TGPGraphics&, int, int, int frame, int) {
    // Cancels partway through the last task, after a skip, a failure and a conversion, so all four
    // kinds of end appear in one run.
    if (worker->CurrentIndex() == 3 && frame == 2) worker->Cancel();
  };
  RunWorker(tasks, std::move(config), run, [&](TConvertThreadV& w) { worker = &w; });
  EXPECT_EQ(run.Outcome.Result, TRunResult::rrCancelled);
  ASSERT_EQ(run.Outcome.Tasks.size(), 4u);
  EXPECT_EQ(run.Outcome.Tasks[0].Result, TTaskResult::trSkipped);
  EXPECT_EQ(run.Outcome.Tasks[1].Result, TTaskResult::trFailed);
  EXPECT_EQ(run.Outcome.Tasks[2].Result, TTaskResult::trConverted);
  // The cancelled task has an end of its own here, apart from failed, although its message is of
  // the failure kind.
  EXPECT_EQ(run.Outcome.Tasks[3].Result, TTaskResult::trCancelled);
  std::vector<TRunMessage> failures;
  for (const TMessage& m : run.Target.Messages())
    if (m.Msg == WM_GIF_ERROR) failures.emplace_back(m);
  // The skip posts no failure; the two messages are the unreadable input and the cancel.
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].TaskIndex(), 1);
  EXPECT_FALSE(failures[0].IsCancel());
  EXPECT_NE(failures[0].FailureText().find("notes.gif"), std::string::npos);
  EXPECT_EQ(failures[1].TaskIndex(), 3);
  EXPECT_TRUE(failures[1].IsCancel());
  EXPECT_EQ(failures[1].FailureText(), "User Cancel") << "the cancel's own text, not the earlier failure's";
  const auto bytes = ReadFileBytes(dir.File("run.log"));
  const std::string log(bytes.begin(), bytes.end());
  EXPECT_NE(log.find("a.gif: skipped (its output exists, answered No)"), std::string::npos) << log;
  EXPECT_NE(log.find(": cancelled"), std::string::npos) << log;
}

// A GIF cut short converts what it holds, as a browser shows it; the task-done message says
// so (it used to pass as a whole file), for videos and picture series alike.
TEST(ConvertThread, AGifCutShortConvertsWhatItHoldsAndTheTaskDoneSaysSo) {
  TTempDir dir;
  MakeGif(dir.File("whole.gif"), Animation());
  std::vector<uint8_t> bytes = ReadFileBytes(dir.File("whole.gif"));
  bytes.resize(bytes.size() - 20);  // inside the last frame
  testsupport::WriteFileBytes(dir.File("cut.gif"), bytes);
  // Five frames less the damaged last one, so 4.
  const int held = static_cast<int>(Animation().Frames.size()) - 1;
  const TConvertFlagV series = imagetest::SeriesTask(dir.File("cut.gif"), dir.File("pictures/"), gitPNG, "cut");
  struct TCase {
    const char* Name;
    TConvertMode Mode;
    TConvertFlagV Task;
    // The end of the expected warning, which differs between video and pictures. Empty means that
    // no warning may appear.
    std::string Holds;
  } cases[] = {
      {"video", cmVideo, VideoTask(dir.File("cut.gif"), dir.File("cut.avi")), "the video holds what it has"},
      {"series", cmImageSerial, series, "the pictures hold what it has"},
      {"a whole GIF says nothing", cmVideo, VideoTask(dir.File("whole.gif"), dir.File("whole.avi")), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRun run;
    TConfigFlagV config;
    config.Handle = &run.Target;
    config.TempDir = dir.Path();
    config.Mode = c.Mode;
    RunWorker({c.Task}, config, run);
    EXPECT_EQ(run.Outcome.Converted, 1) << run.ErrorText;
    // A placeholder that no case expects, so a missing task-done message is not mistaken for one
    // with an empty warning.
    std::string warning = "-";
    for (const TMessage& message : run.Target.Messages()) {
      const TRunMessage m(message);
      if (m.Kind() == TRunMessageKind::rmTaskDone) warning = m.WarningText();
    }
    const std::string name = framvex::ExtractFileName(c.Task.InputFile);
    // For the video case this gives "cut.gif is cut short after frame 4; the video holds what it
    // has".
    const std::string expected = c.Holds.empty() ? "" : name + " is cut short after frame " + std::to_string(held) + "; " + c.Holds;
    EXPECT_EQ(warning, expected);
    // The window's row tells this warning from others by the engine's own reading of it.
    EXPECT_EQ(framvex::SaysCutShort(warning), !c.Holds.empty()) << warning;
    // The run's outcome keeps it for the rows it redraws at the end.
    ASSERT_EQ(run.Outcome.Tasks.size(), 1u);
    EXPECT_EQ(run.Outcome.Tasks[0].Warning, expected);
  }
  // Counted after the loop, since only the series case writes to this folder: one picture for each
  // frame held, and none for the damaged one.
  EXPECT_EQ(FolderNamesOf(dir.File("pictures")).size(), static_cast<size_t>(held));
}
