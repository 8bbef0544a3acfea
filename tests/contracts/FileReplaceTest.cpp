// One rule for replacing a file, whoever writes it: settings or picture files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "util/FileReplace.h"
#include "util/FileUtils.h"
#include "util/LockedFile.h"

using namespace framvex;
using testsupport::TTempDir;

namespace {

std::string Text(const std::string& fileName) {
  const auto bytes = testsupport::ReadFileBytes(fileName);
  return std::string(bytes.begin(), bytes.end());
}

mode_t ModeOf(const std::string& fileName) {
  struct stat st {};
  ::stat(fileName.c_str(), &st);
  return st.st_mode & 07777;
}

class FileReplace : public ::testing::TestWithParam<TSyncMode> {};

}  // namespace

TEST_P(FileReplace, KeepsModeAndLinkAndLeavesNoTemporaryFile) {
  TTempDir dir;
  const std::string real = dir.File("real.png"), link = dir.File("link.png");
  ReplaceFileContents(real, std::string("old"), GetParam());
  ::chmod(real.c_str(), 0640);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);

  ReplaceFileContents(link, std::string("new"), GetParam());
  EXPECT_EQ(Text(real), "new");
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ModeOf(real), 0640u);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"link.png", "real.png"}));
}

// A new file gets what the user's umask leaves of 0666, as any file the program creates;
// a file written over keeps its own mode whatever the umask.
TEST_P(FileReplace, NewFilesFollowTheUmask) {
  const mode_t saved = ::umask(022);
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}, mode_t{0}}) {
    SCOPED_TRACE(mask);
    ::umask(mask);
    TTempDir dir;
    const std::string file = dir.File("new.png");
    ReplaceFileContents(file, std::string("new"), GetParam());
    EXPECT_EQ(ModeOf(file), 0666 & ~mask);
    ::chmod(file.c_str(), 0604);
    ReplaceFileContents(file, std::string("again"), GetParam());
    EXPECT_EQ(ModeOf(file), 0604);
    EXPECT_EQ(Text(file), "again");
  }
  ::umask(saved);
}

TEST_P(FileReplace, RefusesReadOnlyFileAndFolderAndKeepsThem) {
  TTempDir dir;
  const std::string kept = dir.File("kept.jpg");
  ReplaceFileContents(kept, std::string("mine"), GetParam());
  ::chmod(kept.c_str(), 0444);
  EXPECT_THROW(ReplaceFileContents(kept, std::string("theirs"), GetParam()), std::exception);
  EXPECT_EQ(Text(kept), "mine");

  ForceDirectories(dir.File("folder"));
  try {
    ReplaceFileContents(dir.File("folder"), std::string("x"), GetParam());
    FAIL() << "a folder was replaced";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot write \"" + dir.File("folder") + "\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"folder", "kept.jpg"}));
  ::chmod(kept.c_str(), 0644);
}

INSTANTIATE_TEST_SUITE_P(BothSyncModes, FileReplace,
                         ::testing::Values(TSyncMode::smAlways, TSyncMode::smWhenReplacing));

// A finished file moved over the output follows the rule of ReplaceFileContents: the mode of
// what was there stays, a link stays a link and its target gets the file, a read-only file
// and a folder are refused before anything moves.
TEST(MoveFileIntoPlace, KeepsModeAndLinkAndRefusesReadOnly) {
  struct Case {
    const char* name;
    mode_t oldMode;  // 0: no file there before
    bool viaLink;
    bool refused;
    mode_t modeAfter;
  } cases[] = {
      {"new file", 0, false, false, 0},
      {"mode 0640 kept", 0640, false, false, 0640},
      {"mode 0604 kept through a link", 0604, true, false, 0604},
      {"read-only refused", 0444, false, true, 0444},
      {"read-only behind a link refused", 0400, true, true, 0400},
      {"a link to no file yet makes its target", 0, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    ForceDirectories(dir.File("real"));
    const std::string real = dir.File("real/video.avi");
    const std::string named = c.viaLink ? dir.File("video.avi") : real;
    if (c.oldMode != 0) {
      testsupport::WriteFileBytes(real, {'o', 'l', 'd'});
      ::chmod(real.c_str(), c.oldMode);
    }
    if (c.viaLink) {
      ASSERT_EQ(::symlink(real.c_str(), named.c_str()), 0);
    }
    // The caller makes the finished file beside the target.
    const std::string finished = dir.File("real/.finished.part");
    testsupport::WriteFileBytes(finished, {'n', 'e', 'w'});
    ::chmod(finished.c_str(), 0600);
    if (c.refused) {
      const std::string expected = "Cannot write \"" + named + "\": Permission denied";
      EXPECT_EQ(testsupport::ErrorOf([&] { WriteTarget(named); }), expected);
      EXPECT_EQ(testsupport::ErrorOf([&] { MoveFileIntoPlace(finished, named); }), expected);
      EXPECT_EQ(Text(real), "old");
      ::unlink(finished.c_str());
    } else {
      EXPECT_EQ(WriteTarget(named).Path, c.oldMode != 0 ? std::filesystem::canonical(real).string() : real);
      MoveFileIntoPlace(finished, named);
      EXPECT_EQ(Text(real), "new");
    }
    if (c.modeAfter != 0) {
      EXPECT_EQ(ModeOf(real), c.modeAfter);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(named.c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), c.viaLink);
    EXPECT_EQ(dir.List(), c.viaLink ? (std::vector<std::string>{"real", "video.avi"}) : (std::vector<std::string>{"real"}));
    ::chmod(real.c_str(), 0644);
  }
}

// The two halves: nothing of an uncommitted replacement stays, and the old file is untouched
// until the commit.
TEST(FileReplacement, UncommittedLeavesTheOldFileAndNoTrace) {
  TTempDir dir;
  const std::string file = dir.File("a.png");
  testsupport::WriteFileBytes(file, {'o', 'l', 'd'});
  {
    TFileReplacement dropped(file, TSyncMode::smWhenReplacing);
    dropped.Write("new", 3);
    EXPECT_EQ(Text(file), "old");
  }
  EXPECT_EQ(Text(file), "old");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.png"}));
  TFileReplacement kept(file, TSyncMode::smWhenReplacing);
  kept.Write("new", 3);
  kept.Commit();
  EXPECT_EQ(Text(file), "new");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.png"}));
}

// A file on disk and the same bytes in memory are judged by one set of signatures.
TEST(ImageSniff, FileAndBytesAgree) {
  struct TCase {
    std::string Bytes;
    int Kind;
  };
  const TCase cases[] = {
      {"GIF89a\x01\x00", ikGIF},
      {"GIF87a", ikGIF},
      {"GIF8xa..", ikUnknown},  // only the two real versions
      {std::string("\x89PNG\r\n\x1a\n", 8), ikPNG},
      {std::string("\x89PNG\r\n", 6), ikUnknown},
      {"\xFF\xD8\xFF\xE0", ikJPEG},
      {"BM", ikBMP},
      {"B", ikUnknown},
      {"", ikUnknown},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    const std::string file = dir.File("probe");
    testsupport::WriteFileBytes(file, std::vector<uint8_t>(c.Bytes.begin(), c.Bytes.end()));
    EXPECT_EQ(ImageType(file), c.Kind) << c.Bytes;
    EXPECT_EQ(ImageKindOfBytes(reinterpret_cast<const uint8_t*>(c.Bytes.data()), c.Bytes.size()), c.Kind) << c.Bytes;
  }
}

// The lock two conversions meet on: one holder at a time, in this process or another; gone
// with its holder; a file a killed holder left is taken over or swept away; a folder one
// cannot write to says why.
TEST(LockFile, OneHolderAtATimeAcrossProcesses) {
  TTempDir dir;
  const std::string path = dir.File(".out.avi.tolbex-lock");
  {
    const TLockFile first(path);
    ASSERT_EQ(first.State(), TLockFile::TState::lsTaken);
    const TLockFile second(path);  // a second open file description, as another run has
    EXPECT_EQ(second.State(), TLockFile::TState::lsBusy);
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{}) << "the lock file outlived its holder";

  // Held by a child process.
  int ready[2] = {-1, -1}, release[2] = {-1, -1};
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const TLockFile held(path);
    char byte = held.State() == TLockFile::TState::lsTaken ? 1 : 0;
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  EXPECT_EQ(TLockFile(path).State(), TLockFile::TState::lsBusy);
  (void)!::write(release[1], &byte, 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  {
    const TLockFile after(path);
    EXPECT_EQ(after.State(), TLockFile::TState::lsTaken);
  }

  // Left by a holder that was killed: an unlocked file.
  testsupport::WriteFileBytes(path, {});
  {
    const TLockFile takenOver(path);
    EXPECT_EQ(takenOver.State(), TLockFile::TState::lsTaken);
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{});

  // The sweep removes only empty lock files nobody holds.
  const auto isLock = [](const std::string& name) { return name.ends_with(".tolbex-lock"); };
  testsupport::WriteFileBytes(dir.File(".left.tolbex-lock"), {});
  testsupport::WriteFileBytes(dir.File(".mine.tolbex-lock"), {'u', 's', 'e', 'r'});
  {
    const TLockFile held(path);
    EXPECT_EQ(RemoveAbandonedLocks(dir.Path(), isLock), 1);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{".mine.tolbex-lock", ".out.avi.tolbex-lock"}));
  }
  EXPECT_EQ(dir.List(), (std::vector<std::string>{".mine.tolbex-lock"}));

  const TLockFile nowhere("/proc/self/.x.tolbex-lock");
  EXPECT_EQ(nowhere.State(), TLockFile::TState::lsFailed);
  EXPECT_NE(nowhere.Error(), 0);
}

// Only a regular file is ever replaced. The null device is written into, as "ln -s /dev/null
// out.avi" means; any other device, a named pipe, a socket or a folder is refused before
// anything is written, named directly or through a link, and stays what it was.
TEST(FileReplace, OnlyARegularFileIsReplaced) {
  using testsupport::TNodeKind;
  struct Case {
    const char* name;
    std::optional<TNodeKind> node;  // none: a folder
    const char* reason;             // null: written in place
  } cases[] = {
      {"the null device", TNodeKind::nkNullDevice, nullptr},
      {"another character device", TNodeKind::nkZeroDevice, "it is a device, not a file"},
      {"a block device", TNodeKind::nkBlockDevice, "it is a device, not a file"},
      {"a named pipe", TNodeKind::nkFifo, "it is a named pipe, not a file"},
      {"a socket", TNodeKind::nkSocket, "it is a socket, not a file"},
      {"a folder", std::nullopt, "Is a directory"},
  };
  int devicesMade = 0;
  for (const Case& c : cases) {
    for (const bool viaLink : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (viaLink ? " through a link" : ""));
      TTempDir dir;
      const std::string node = dir.File("node");
      if (c.node) {
        if (!testsupport::MakeNode(node, *c.node)) continue;  // device nodes need root (and CAP_MKNOD)
      } else {
        ForceDirectories(node);
      }
      if (c.node == TNodeKind::nkNullDevice || c.node == TNodeKind::nkZeroDevice || c.node == TNodeKind::nkBlockDevice)
        ++devicesMade;
      const std::string named = viaLink ? dir.File("out.avi") : node;
      if (viaLink) {
        ASSERT_EQ(::symlink(node.c_str(), named.c_str()), 0);
      }
      struct stat before {};
      ASSERT_EQ(::lstat(node.c_str(), &before), 0);
      const std::vector<std::string> listed = dir.List();

      const std::string finished = dir.File(".finished.part");
      const std::function<void()> writes[] = {
          [&] { WriteTarget(named); },
          [&] { ReplaceFileContents(named, std::string("new"), TSyncMode::smAlways); },
          [&] {
            TFileReplacement replacement(named, TSyncMode::smWhenReplacing);
            replacement.Write("new", 3);
            replacement.Commit();
          },
          [&] {
            testsupport::WriteFileBytes(finished, {'n', 'e', 'w'});
            MoveFileIntoPlace(finished, named);
          },
      };
      for (const auto& write : writes) {
        const std::string error = testsupport::ErrorOf(write);
        EXPECT_EQ(error, c.reason ? "Cannot write \"" + named + "\": " + c.reason : "");
        ::unlink(finished.c_str());  // a refused move leaves it to its caller
      }
      if (!c.reason) {
        EXPECT_EQ(WriteTarget(named).WorkName, named) << "work files go beside the name given";
      }
      struct stat after {};
      ASSERT_EQ(::lstat(node.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "the node was replaced";
      EXPECT_EQ(after.st_rdev, before.st_rdev);
      EXPECT_EQ(dir.List(), listed) << "a hidden file was left";
    }
  }
  if (devicesMade == 0) GTEST_SKIP() << "device nodes need root; only the pipe, socket and folder were tried";
}

// A link is followed only where the kernel's protected_symlinks rule would let the running
// user follow it, whatever the machine's setting: another user's link in a world-writable
// sticky folder (/tmp) must not aim a replacement at one of our files.
TEST(FileReplace, FollowsOnlyTheLinksTheKernelLetsUsFollow) {
  struct Case {
    const char* name;
    mode_t sharedMode;
    bool sharedOwnedByOther;
    bool linkByOther;
    bool linkIsFolder;  // the link is a folder of the path, not its last part
    bool victimExists;
    bool refused;
  } cases[] = {
      {"another user's link in a sticky shared folder", 01777, false, true, false, true, true},
      {"another user's link there to a file not made yet", 01777, false, true, false, false, true},
      {"another user's link as a folder of the path", 01777, false, true, true, true, true},
      {"the user's own link there", 01777, false, false, false, true, false},
      {"a link the shared folder's owner made", 01777, true, true, false, true, false},
      {"another user's link in a folder that is not sticky", 0777, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    testsupport::LetOthersIn(dir.Path());
    ForceDirectories(dir.File("home"));
    ForceDirectories(dir.File("shared"));
    const std::string victim = dir.File("home/victim.txt"), shared = dir.File("shared");
    if (c.victimExists) testsupport::WriteFileBytes(victim, {'m', 'i', 'n', 'e'});
    ASSERT_EQ(::chmod(shared.c_str(), c.sharedMode), 0);
    if (c.sharedOwnedByOther) {
      ASSERT_EQ(::chown(shared.c_str(), testsupport::kOtherUser, testsupport::kOtherUser), 0);
    }
    const std::string link = dir.File(c.linkIsFolder ? "shared/to-home" : "shared/out.txt");
    const std::string target = c.linkIsFolder ? dir.File("home") : victim;
    if (c.linkByOther) {
      if (!testsupport::SymlinkAsOtherUser(target, link)) GTEST_SKIP() << "needs root and setpriv for a second user";
    } else {
      ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    }
    const std::string named = c.linkIsFolder ? link + "/victim.txt" : link;

    const std::string error = testsupport::ErrorOf([&] { ReplaceFileContents(named, std::string("theirs")); });
    if (c.refused) {
      EXPECT_EQ(error, "Cannot write \"" + named + "\": it is a link another user made in the shared folder \"" +
                           dir.File("shared") + "\"");
      EXPECT_EQ(std::filesystem::exists(victim), c.victimExists);
      if (c.victimExists) {
        EXPECT_EQ(Text(victim), "mine");
      }
      EXPECT_EQ(testsupport::ErrorOf([&] { WriteTarget(named); }), error);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(Text(victim), "theirs");
    }
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}
