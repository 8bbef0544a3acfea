// framvex-convert stopped by a real signal in the middle of a real conversion: nothing is left
// but the outputs that completed.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "CliProcess.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace testsupport;

namespace {

// ".part.avi" is 9 characters long, so the length test asks for something besides the ending:
// ".x.part.avi" counts, a bare ".part.avi" does not.
bool IsPartFile(const std::string& name) { return name.size() > 9 && name[0] == '.' && name.find(".part.avi") != std::string::npos; }

std::vector<std::string> PartFiles(const std::string& folder) {
  std::vector<std::string> names = FolderNames(folder);
  names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !IsPartFile(n); }), names.end());
  return names;
}

// A small input converted first, then the slow one, then another small one, one after another.
struct TBatch {
  // Dir has to stay ahead of Out: members are initialised in the order they are declared, and Out
  // is built from Dir.
  TTempDir Dir;
  std::string Out = Dir.File("out/");
  TBatch() {
    MakeGif(Dir.File("first.gif"), SolidAnimation(24, 16, 3, 10, 1));
    MakeSlowGif(Dir.File("slow.gif"));
    MakeGif(Dir.File("last.gif"), SolidAnimation(24, 16, 3, 10, 2));
  }
  std::vector<std::string> Args() const {
    std::vector<std::string> args = SlowVideoOptions();
    // One task at a time makes the state at the signal predictable: while slow.gif is being
    // written, first.gif is complete and last.gif has not begun.
    args.insert(args.end(), {"--jobs", "1"});
    for (const char* name : {"first.gif", "slow.gif", "last.gif"}) args.push_back(Dir.File(name));
    args.push_back(Out);
    return args;
  }
};

}  // namespace

TEST(CliInterrupt, CtrlCSigtermAndSighupCancelLikeTheCancelButton) {
  struct Case {
    const char* name;
    int signal;
    int status;  // 128 + the signal's number, as shells expect
  } cases[] = {{"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int signal = c.signal;
    TBatch batch;
    // The log lies beside the output folder, not in it, so the folder listings below show nothing
    // but what the conversion wrote.
    TCliProcess run(batch.Args(), batch.Dir.File("log.txt"));
    // The signal may be sent only once this line is there. Earlier, first.gif might still be
    // running, and the expected "1 of 3" would depend on timing.
    ASSERT_TRUE(run.WaitForText("[2/3] " + batch.Dir.File("slow.gif") + " 0%", 60)) << run.ErrorText();
    ASSERT_EQ(PartFiles(batch.Out).size(), 1u) << "the slow video is not being written";
    run.Signal(signal);
    EXPECT_EQ(run.Wait(30), c.status) << run.ErrorText();
    const std::string text = run.ErrorText();
    EXPECT_NE(text.find("slow.gif cancelled"), std::string::npos) << text;
    EXPECT_NE(text.find("Cancelled: 1 of 3 converted"), std::string::npos) << text;
    // Only what completed before the signal; the third input was never started.
    EXPECT_EQ(FolderNames(batch.Out), (std::vector<std::string>{"first.avi"}));
    EXPECT_GT(ProbeVideo(batch.Out + "first.avi", false).FrameCount, 0);
  }
}

TEST(CliInterrupt, AKilledRunsFileIsRemovedByTheNextRunNeverOneStillWritten) {
  TBatch batch;
  const std::string log = batch.Dir.File("log.txt");
  {
    // SIGKILL cannot be caught, so this run gets no chance to clean up after itself. That is how
    // the abandoned file comes about.
    TCliProcess killed({"--loop-times", "300", batch.Dir.File("slow.gif"), batch.Out}, log);
    ASSERT_TRUE(killed.WaitForText("slow.gif 0%", 60)) << killed.ErrorText();
    killed.Signal(SIGKILL);
    // SIGKILL is 9, so the status is 137.
    EXPECT_EQ(killed.Wait(30), 128 + SIGKILL);
  }
  const std::vector<std::string> abandoned = PartFiles(batch.Out);
  ASSERT_EQ(abandoned.size(), 1u) << "a killed run leaves its file; the next run is to remove it";

  // A second conversion writes into the folder while a third one runs there.
  TCliProcess writer(batch.Args(), batch.Dir.File("writer.txt"));
  ASSERT_TRUE(writer.WaitForText("slow.gif 0%", 60)) << writer.ErrorText();
  std::vector<std::string> parts = PartFiles(batch.Out);
  ASSERT_EQ(parts.size(), 1u) << "the abandoned file is still there, or the writer has none";
  // One file could still be the old one. A different name shows that the abandoned file was
  // removed and that this one belongs to the writer.
  EXPECT_NE(parts[0], abandoned[0]);
  const std::string writersFile = parts[0];

  std::string text;
  // This run ends while the writer is still busy with slow.gif. It meets a partial file it did not
  // make and has to tell it from an abandoned one.
  EXPECT_EQ(RunClient({"--overwrite", batch.Dir.File("last.gif"), batch.Out}, &text), 0) << text;
  EXPECT_EQ(PartFiles(batch.Out), (std::vector<std::string>{writersFile})) << "the running writer's file must stay";

  writer.Signal(SIGTERM);
  EXPECT_EQ(writer.Wait(30), 143) << writer.ErrorText();
  // first.avi comes from the writer, last.avi from the third run. The writer was stopped before
  // its own turn at last.gif, and its partial file went with it.
  EXPECT_EQ(FolderNames(batch.Out), (std::vector<std::string>{"first.avi", "last.avi"}));
}

TEST(CliInterrupt, PicturesLeftHalfWrittenByAKilledRunGoWithTheNextSeries) {
  TTempDir dir;
  MakeGif(dir.File("a.gif"), SolidAnimation(24, 16, 3, 10, 1));
  const std::string series = dir.File("s/");
  std::filesystem::create_directory(series);
  // What a killed picture writer leaves: its temporary file, no longer locked.
  const std::string leftover = series + ".tolbex-0AB1C2D3-0000-4FFF-8A9B-0123456789AB.tmp";
  WriteFileBytes(leftover, std::vector<uint8_t>(1000, 7));
  std::string text;
  ASSERT_EQ(RunClient({dir.File("a.gif"), series, "bmp"}, &text), 0) << text;
  // The full listing shows both things at once: the three pictures were written and the leftover
  // is gone.
  EXPECT_EQ(FolderNames(series), (std::vector<std::string>{"a_1.bmp", "a_2.bmp", "a_3.bmp"}));
}

TEST(CliInterrupt, AKilledRunWithMusicLeavesNothingAfterTheNextOne) {
  TBatch batch;
  TTempDir temp;
  MakeWav(batch.Dir.File("tone.wav"), 1.0);
  // Pointing TMPDIR at a folder of the test's own makes the temporary files countable, undisturbed
  // by other programs.
  const std::vector<std::string> environment = {"TMPDIR=" + temp.Path()};
  std::vector<std::string> args = SlowVideoOptions();
  for (const std::string& a : {std::string("--music"), batch.Dir.File("tone.wav"), batch.Dir.File("slow.gif"), batch.Out})
    args.push_back(a);
  {
    TCliProcess killed(args, batch.Dir.File("log.txt"), environment);
    ASSERT_TRUE(killed.WaitForText("slow.gif 0%", 60)) << killed.ErrorText();
    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.Wait(30), 128 + SIGKILL);
  }
  // With music a conversion has two files under way, one in the temporary folder and one beside
  // the output. The kill leaves both behind.
  EXPECT_EQ(PartFiles(temp.Path()).size(), 1u) << "the silent video of the killed run";
  EXPECT_EQ(PartFiles(batch.Out).size(), 1u);

  std::string text;
  // The next run gets the same TMPDIR, or it would not look where the first leftover lies. It uses
  // music too, and the quick input so that it ends by itself.
  ASSERT_EQ(RunClient({"--music", batch.Dir.File("tone.wav"), batch.Dir.File("first.gif"), batch.Out}, &text, environment), 0) << text;
  EXPECT_EQ(temp.List(), std::vector<std::string>{});
  EXPECT_EQ(FolderNames(batch.Out), (std::vector<std::string>{"first.avi"}));
}
