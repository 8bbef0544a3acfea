/*
 * Checks how the engine names its hidden part files and how it clears out those left behind. Names
 * come from PartFileName and go back through IsPartFileName, so building and recognising are held
 * to the same pattern. The removal test tells abandoned files from live ones by their locks, one
 * held in this process and one in a forked child. The last test pushes output names to 255 bytes
 * and creates the part files for real.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "StaleParts.h"
#include "TestSupport.h"
#include "util/FileUtils.h"

using namespace framvex;
using namespace testsupport;

TEST(StaleParts, NamesOfPartFilesAreToldFromOtherHiddenFiles) {
  const std::string made = PartFileName("/videos/anim.avi");
  // A search from position 0 backwards can match only at the start, so this is a prefix test: same
  // folder, a leading dot, then the title.
  ASSERT_EQ(made.rfind("/videos/.anim.", 0), 0u) << made;
  struct Case {
    std::string name;
    bool part;
  } cases[] = {
      {made.substr(8), true},
      {".my clip.2.0AB1C2D3-0000-4FFF-8a9b-0123456789AB.part.avi", true},
      {".x.0AB1C2D3-0000-4FFF-8A9B-0123456789AB.part", true},
      {"anim.0AB1C2D3-0000-4FFF-8A9B-0123456789AB.part.avi", false},  // not hidden: a user's file
      {".anim.part.avi", false},
      {".anim.0AB1C2D3-0000-4FFF-8A9B-0123456789AG.part.avi", false},
      {".anim.0AB1C2D3-0000-4FFF-8A9B-0123456789AB.part.avi.keep", false},
      {".tolbex-0AB1C2D3-0000-4FFF-8A9B-0123456789AB.tmp", true},  // a picture being written
      {".tolbex-notes.tmp", false},
      {".bashrc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPartFileName(c.name), c.part) << c.name;
}

TEST(StaleParts, OnlyUnlockedPartFilesAreRemoved) {
  TTempDir dir;
  const std::string output = dir.File("anim.avi");
  const std::string user = dir.File("keep.0AB1C2D3-0000-4FFF-8A9B-0123456789AB.part.avi");
  WriteFileBytes(user, {1});
  WriteFileBytes(output, {2});
  const std::string abandoned = PartFileName(output);
  WriteFileBytes(abandoned, {3});
  {
    // Holds its lock until the end of this block, which keeps its file out of both clean-ups
    // inside.
    const TPartFile written(output);
    ASSERT_TRUE(written.Locked());
    // A lock held by another process counts as well as our own.
    const std::string elsewhere = PartFileName(output);
    WriteFileBytes(elsewhere, {4});
    // Two pipes put the processes in step: the child reports on ready once it has the lock, and
    // waits on release before it exits.
    int ready[2] = {-1, -1}, release[2] = {-1, -1};
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const int fd = ::open(elsewhere.c_str(), O_RDONLY);
      ::flock(fd, LOCK_EX);
      char byte = 1;
      (void)!::write(ready[1], &byte, 1);
      (void)!::read(release[0], &byte, 1);
      ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child holds its lock. Without this wait the clean-up could run first and
    // take the child's file for an abandoned one.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    EXPECT_EQ(RemoveAbandonedParts(dir.Path()), 1);
    EXPECT_FALSE(FileExists(abandoned));
    EXPECT_TRUE(FileExists(written.Name()));
    EXPECT_TRUE(FileExists(elsewhere));
    EXPECT_TRUE(FileExists(user));
    EXPECT_TRUE(FileExists(output));

    (void)!::write(release[1], &byte, 1);
    ::waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    EXPECT_EQ(RemoveAbandonedParts(dir.Path()), 1);  // its writer is gone
    EXPECT_FALSE(FileExists(elsewhere));
    EXPECT_TRUE(FileExists(written.Name()));
  }
  // With the block left, the lock is released but the file is still there, so the clean-up now
  // finds exactly that one.
  EXPECT_EQ(RemoveAbandonedParts(dir.Path()), 1);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"anim.avi", "keep.0AB1C2D3-0000-4FFF-8A9B-0123456789AB.part.avi"}));
}

// A legal 255-byte output name used to fail with "File name too long": its part file's name
// was 43 bytes longer. Part names fit the folder's limit whatever the output's name, and stay
// whole UTF-8 and recognisable.
TEST(StaleParts, PartNamesFitTheFoldersNameLimit) {
  const TTempDir dir;
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  std::string longest;
  while (longest.size() + euro.size() <= 250) longest += euro;
  // The loop stops at 249 bytes, 83 characters, and two x bring the name to 251; with ".avi" it is
  // 255.
  longest += std::string(251 - longest.size(), 'x');
  struct TCase {
    const char* Name;
    std::string Output;
  } cases[] = {
      {"255 bytes of one-byte letters", std::string(251, 'a') + ".avi"},
      {"255 bytes ending in a cut character", longest + ".avi"},
      {"an extension alone too long", "a." + std::string(253, 'e')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(c.Output.size(), 255u);
    const std::string part = ExtractFileName(PartFileName(dir.File(c.Output)));
    EXPECT_LE(part.size(), 255u);
    // Skips the leading dot and drops the 37 bytes before ".part", a dot and a 36-character
    // identifier. In ".anim.<identifier>.part.avi" ".part" starts at 42, and 42 - 37 - 1 leaves
    // the 4 letters of "anim".
    EXPECT_TRUE(IsPartFileName(part)) << part;
    // Whole characters only: the title is cut before a character, never inside one.
    const std::string title = part.substr(1, part.rfind(".part") - 37 - 1);
    EXPECT_EQ(c.Output.compare(0, title.size(), title), 0) << title;
    // The title must end within the run of three-byte characters, so a length that is no multiple
    // of three would mean a split one.
    if (c.Output == longest + ".avi") EXPECT_EQ(title.size() % euro.size(), 0u) << title.size();
    const TPartFile file(dir.File(c.Output));
    EXPECT_TRUE(file.Locked()) << std::strerror(file.Error());
    ::unlink(file.Name().c_str());
  }
}
