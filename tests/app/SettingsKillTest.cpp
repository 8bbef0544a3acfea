// The settings file through a process killed while it saves: whatever moment the kill hits,
// the next load finds one whole save, the last one reported or a later one.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "GSConfig.h"
#include "TestSupport.h"
#include "helpers/SaveRounds.h"

extern char** environ;

namespace tolbex {
namespace {

// The saving program with its standard output on a pipe; killed and reaped when it goes.
class TSaver {
public:
  TSaver(const std::string& program, const std::string& file, int32_t first) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    FRead = fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string firstText = std::to_string(first);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()),
                            const_cast<char*>(firstText.c_str()), nullptr};
    const int spawned = ::posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      ::close(FRead);
      throw std::runtime_error("cannot start " + program);
    }
  }
  ~TSaver() {
    Kill();
    ::close(FRead);
  }
  TSaver(const TSaver&) = delete;
  TSaver& operator=(const TSaver&) = delete;

  // The next number the program reported; none once it ended.
  std::optional<int32_t> NextReport() {
    std::string line;
    char c = 0;
    for (;;) {
      const ssize_t n = ::read(FRead, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      if (c == '\n') return static_cast<int32_t>(std::stol(line));
      line += c;
    }
  }

  void Kill() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGKILL);
    int status = 0;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FPid = -1;
  }

private:
  pid_t FPid = -1;
  int FRead = -1;
};

TEST(SettingsKillTest, ASaveKilledAtAnyMomentLeavesOneWholeSave) {
  const std::string program = testsupport::BinDir() + "/settings_save_loop";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  testsupport::TTempDir dir;
  const std::string file = dir.File("ConfigSet.gsset");
  {
    TGSConfig first;
    first.SetSettingsFile(file);
    savetest::SetSaveValues(first, 0);
    ASSERT_TRUE(first.Save(false));
  }
  int32_t last = 0;
  // The kill lands wherever the saver happens to be after a varying number of saves: in the
  // middle of writing, syncing or renaming, or between two saves.
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int32_t reported = last;
    {
      TSaver saver(program, file, last + 1);
      for (int n = 0; n <= round % 5; ++n) {
        const std::optional<int32_t> report = saver.NextReport();
        ASSERT_TRUE(report.has_value()) << "the saver stopped: what an earlier kill left disturbs it";
        reported = *report;
      }
      saver.Kill();
    }
    TGSConfig loaded;
    loaded.SetSettingsFile(file);
    loaded.Load();
    ASSERT_TRUE(loaded.Loaded()) << "the file does not read";
    const int32_t found = loaded.DefFPS();
    EXPECT_GE(found, reported) << "a reported save is lost";
    ASSERT_TRUE(savetest::HasSaveValues(loaded, found)) << "save " << found << " is not whole";
    EXPECT_FALSE(std::filesystem::exists(file + ".bad"));
    last = found;
  }

  // The next save clears what the killed ones left half-written.
  TGSConfig next;
  next.SetSettingsFile(file);
  next.Load();
  ASSERT_TRUE(next.Save(false));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"ConfigSet.gsset"});
}

}  // namespace
}  // namespace tolbex
