#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "ConvertThread.h"
#include "EngineTestSupport.h"
#include "TestSupport.h"
#include "util/MainThreadDispatcher.h"

using namespace framvex;
using namespace testsupport;
using namespace enginetest;

namespace {

using TPairs = std::vector<std::pair<uint64_t, int64_t>>;

struct TRun {
  TRecordingTarget Target;
  std::vector<std::string> Prompts;  // files asked about
  bool PromptOnMainThread = true;
  std::string ErrorText;
};

// Runs the worker while this thread serves the dispatcher, as the program's main thread does.
void RunWorker(const std::vector<TConvertFlagV>& tasks, TConfigFlagV config, TRun& run,
               const std::function<void(TConvertThreadV&)>& onCreated = {}) {
  TQueueDispatcher dispatcher;
  SetMainThreadDispatcher(&dispatcher);
  std::vector<const TConvertFlagV*> pointers;
  for (const auto& t : tasks) pointers.push_back(&t);
  auto worker = std::make_unique<TConvertThreadV>(pointers, config);
  if (onCreated) onCreated(*worker);
  worker->Start();
  dispatcher.WaitAndDrain([&] { return worker->Finished(); });
  worker->WaitFor();
  run.ErrorText = worker->ErrorText();
  worker.reset();
  SetMainThreadDispatcher(nullptr);
}

TGifSpec Animation() { return SolidAnimation(16, 16, 5, 8, 1); }

// Three video tasks of the same GIF, out0.avi to out2.avi.
std::vector<TConvertFlagV> ThreeTasks(const TTempDir& dir) {
  std::vector<TConvertFlagV> tasks;
  for (int i = 0; i < 3; ++i) tasks.push_back(VideoTask(dir.File("a.gif"), dir.File("out" + std::to_string(i) + ".avi")));
  return tasks;
}

}  // namespace

TEST(ConvertThread, MessageSequences) {
  const auto mainThread = std::this_thread::get_id();
  struct Case {
    const char* name;
    std::vector<bool> existing;             // outputs present before the run
    std::vector<TOverwriteFlag> answers;    // in order of questions; empty = no prompt callback
    bool handle;
    TPairs done;
    TPairs finish;
    int prompts;
    std::vector<bool> written;              // outputs replaced or made by the run
  } cases[] = {
      {"all succeed", {false, false, false}, {}, true, {{3, 0}, {3, 1}, {3, 2}}, {{3, 0}}, 0, {true, true, true}},
      {"second skipped", {false, true, false}, {owNo}, true, {{3, 0}, {3, 2}}, {{2, 0}}, 1, {true, false, true}},
      {"first skipped", {true, false, false}, {owNo}, true, {{3, 1}, {3, 2}}, {{2, 1}}, 1, {false, true, true}},
      {"overwrite all asks once", {true, true, true}, {owOverwriteAll}, true, {{3, 0}, {3, 1}, {3, 2}}, {{3, 0}}, 1, {true, true, true}},
      {"cancel at the first", {true, true, false}, {owCancel}, true, {}, {{0, -1}}, 1, {false, false, false}},
      {"no prompt overwrites", {true, true, true}, {}, true, {{3, 0}, {3, 1}, {3, 2}}, {{3, 0}}, 0, {true, true, true}},
      {"handle 0", {false, false, false}, {}, false, {}, {}, 0, {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    MakeGif(dir.File("a.gif"), Animation());
    std::vector<TConvertFlagV> tasks;
    for (int i = 0; i < 3; ++i) {
      const std::string out = dir.File("out" + std::to_string(i) + ".avi");
      if (c.existing[i]) testsupport::WriteFileBytes(out, {'o', 'l', 'd'});
      tasks.push_back(VideoTask(dir.File("a.gif"), out));
    }
    TRun run;
    TConfigFlagV config;
    config.Handle = c.handle ? &run.Target : nullptr;
    config.TempDir = dir.Path();
    size_t next = 0;
    if (!c.answers.empty()) {
      config.OverwritePrompt = [&](const std::string& file) {
        run.Prompts.push_back(file);
        run.PromptOnMainThread = run.PromptOnMainThread && std::this_thread::get_id() == mainThread;
        return next < c.answers.size() ? c.answers[next++] : owOverwrite;
      };
    }
    RunWorker(tasks, config, run);
    EXPECT_EQ(run.ErrorText, "");
    EXPECT_EQ(run.Target.Of(WM_GIF_DONE), c.done);
    EXPECT_EQ(run.Target.Of(WM_GIF_FINISH), c.finish);
    EXPECT_TRUE(run.Target.Of(WM_GIF_ERROR).empty());
    EXPECT_EQ(static_cast<int>(run.Prompts.size()), c.prompts);
    EXPECT_TRUE(run.PromptOnMainThread);
    if (!c.handle) EXPECT_TRUE(run.Target.Messages().empty());
    for (int i = 0; i < 3; ++i) {
      const auto bytes = ReadFileBytes(tasks[i].OutputPath);
      const bool replaced = bytes.size() > 3;
      EXPECT_EQ(replaced, c.written[i]) << "task " << i;
    }
    // Progress of a task comes before its task-done message.
    if (c.handle && !c.done.empty()) {
      const auto messages = run.Target.Messages();
      for (const auto& [w, index] : c.done) {
        int lastProgress = -1, doneAt = -1;
        for (int m = 0; m < static_cast<int>(messages.size()); ++m) {
          if (messages[m].Msg == WM_GIF_PROGRESS && static_cast<int64_t>(messages[m].WParam & 0xFFFF) == index) lastProgress = m;
          if (messages[m].Msg == WM_GIF_DONE && messages[m].LParam == index) doneAt = m;
        }
        EXPECT_GE(lastProgress, 0);
        EXPECT_LT(lastProgress, doneAt);
        EXPECT_EQ(messages[lastProgress].WParam >> 16, 3u);
        EXPECT_EQ(messages[lastProgress].LParam, 100);
      }
    }
  }
}

TEST(ConvertThread, CancelNoticedByTheFrameReader) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), Animation());
  const std::vector<TConvertFlagV> tasks = ThreeTasks(dir);
  TRun run;
  TConfigFlagV config;
  config.Handle = &run.Target;
  config.TempDir = dir.Path();
  TConvertThreadV* worker = nullptr;
  // The painter runs on the worker for each frame: cancel in the middle of the second task.
  config.CustomDraw = [&](TGPGraphics&, int, int, int frame, int) {
    if (worker->CurrentIndex() == 1 && frame == 2) worker->Cancel();
  };
  RunWorker(tasks, config, run, [&](TConvertThreadV& w) { worker = &w; });
  EXPECT_EQ(run.ErrorText, "User Cancel");
  const auto messages = run.Target.Messages();
  ASSERT_GE(messages.size(), 2u);
  const TMessage& error = messages[messages.size() - 2];
  EXPECT_EQ(error.Msg, WM_GIF_ERROR);
  EXPECT_EQ(error.Text, "User Cancel");
  EXPECT_EQ(error.LParam, 1);
  EXPECT_EQ(messages.back().Msg, WM_GIF_FINISH);
  EXPECT_EQ(messages.back().WParam, 1u);
  EXPECT_EQ(messages.back().LParam, 0);
  EXPECT_EQ(run.Target.Of(WM_GIF_DONE), (TPairs{{3, 0}}));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.gif", "out0.avi"}));
}

TEST(ConvertThread, FailureStopsTheRunWithoutFinish) {
  TTempDir dir, libs;
  MakeGif(dir.File("a.gif"), Animation());
  const std::vector<TConvertFlagV> tasks = ThreeTasks(dir);
  TRun run;
  TConfigFlagV config;
  config.Handle = &run.Target;
  config.TempDir = dir.Path();
  config.AVLibDir = libs.File("ffmpeg/");
  std::filesystem::create_directories(config.AVLibDir);
  TConvertThreadV* worker = nullptr;
  // The encoder libraries' folder vanishes during the first task.
  config.CustomDraw = [&](TGPGraphics&, int, int, int, int) {
    if (worker->CurrentIndex() == 0) std::filesystem::remove_all(config.AVLibDir);
  };
  RunWorker(tasks, config, run, [&](TConvertThreadV& w) { worker = &w; });
  EXPECT_EQ(run.ErrorText, "Error in InitFFVCL");
  EXPECT_EQ(run.Target.Of(WM_GIF_DONE), (TPairs{{3, 0}}));
  EXPECT_EQ(run.Target.Of(WM_GIF_ERROR), (TPairs{{0, 1}}));
  EXPECT_TRUE(run.Target.Of(WM_GIF_FINISH).empty());
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.gif", "out0.avi"}));
}

TEST(ConvertThread, StillPicturesAndBadInputsGoThroughTheRun) {
  TTempDir dir;
  testsupport::WriteFileBytes(dir.File("notes.gif"), std::vector<uint8_t>(64, 'n'));
  TGifSpec design = Animation();
  MakeGif(dir.File("a.gif"), design);
  TRun run;
  TConfigFlagV config;
  config.Handle = &run.Target;
  config.TempDir = dir.Path();
  RunWorker({VideoTask(dir.File("a.gif"), dir.File("ok.avi")), VideoTask(dir.File("notes.gif"), dir.File("bad.avi"))}, config, run);
  const auto errors = run.Target.Messages();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().Msg, WM_GIF_ERROR);
  EXPECT_EQ(errors.back().LParam, 1);
  EXPECT_NE(errors.back().Text.find("notes.gif"), std::string::npos) << errors.back().Text;
  EXPECT_TRUE(run.Target.Of(WM_GIF_FINISH).empty());
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.gif", "notes.gif", "ok.avi"}));
}
