#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>

#include "TestSupport.h"
#include "gif/GifImage.h"
#include "LogoPicture.h"
#include "graphics/ImageIO.h"
#include "graphics/TiffCodec.h"
#include "util/FileUtils.h"
#include "util/InputFile.h"

using namespace framvex;
using namespace testsupport;

namespace {

struct TReaderCase {
  const char* Name;
  std::function<void(const std::string&)> Read;  // raises, or returns, on what it refused
};

const std::vector<TReaderCase>& Readers() {
  static const std::vector<TReaderCase> readers = {
      {"ReadWholeFile", [](const std::string& f) { (void)ReadWholeFile(f, 1 << 20); }},
      {"ImageType", [](const std::string& f) { EXPECT_EQ(ImageType(f), ikUnknown); }},
      {"GPImageSize", [](const std::string& f) { int w = 0, h = 0; GPImageSize(f, w, h); }},
      {"LoadGPImage", [](const std::string& f) { (void)LoadGPImage(f); }},
      {"GifScreenSize", [](const std::string& f) { int w = 0, h = 0; EXPECT_FALSE(GifScreenSize(f, w, h)); }},
      {"TGIFImage", [](const std::string& f) { TGIFImage gif; gif.LoadFromFile(f); }},
      {"LoadTiff", [](const std::string& f) { (void)LoadTiff(f, "\"" + f + "\""); }},
      {"LoadLogoPicture", [](const std::string& f) { (void)LoadLogoPicture(f); }},
  };
  return readers;
}

}  // namespace

// A named pipe as input used to block in open() until some program wrote to it, deaf to the
// signals that cancel a run. Here the pipe has a writer holding a whole picture: a reader that
// opens it gets the picture, one that refuses it never opens it.
TEST(InputFile, EveryReaderRefusesANamedPipeWithoutOpeningIt) {
  const TTempDir dir;
  std::vector<uint8_t> gif;
  MakeGif(dir.File("real.gif"), SolidAnimation(8, 8, 2, 10, 0));
  gif = ReadFileBytes(dir.File("real.gif"));
  for (const TReaderCase& reader : Readers()) {
    SCOPED_TRACE(reader.Name);
    const std::string pipe = dir.File(std::string(reader.Name) + ".gif");
    std::string error;
    {
      const TFifoFeeder feeder(pipe, gif);
      error = ErrorOf([&] { reader.Read(pipe); });
      EXPECT_FALSE(feeder.WasOpened());
    }
    if (std::string(reader.Name) == "ImageType" || std::string(reader.Name) == "GifScreenSize") continue;
    EXPECT_NE(error.find("Cannot read \"" + pipe + "\": it is a named pipe, not a file"), std::string::npos) << error;
  }
}

TEST(InputFile, DevicesAndSocketsAreRefusedByWhatTheyAre) {
  const TTempDir dir;
  // A device of our own, never the system's: the kind of /dev/zero, which never ends.
  const std::string device = dir.File("zero.gif");
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
  const std::string socketName = dir.File("s.gif");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketName.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct TCase {
    std::string File;
    std::string Kind;
  };
  std::vector<TCase> cases = {{socketName, "a socket"}};
  if (haveDevice) cases.push_back({device, "a device"});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string refusal = "Cannot read \"" + c.File + "\": it is " + c.Kind + ", not a file";
    EXPECT_EQ(NotARegularFileText(c.File), refusal);
    EXPECT_EQ(ErrorOf([&] { (void)ReadWholeFile(c.File, 1 << 20); }), refusal);
    EXPECT_EQ(ImageType(c.File), ikUnknown);
  }
  ::close(sock);
  // What stays as it was: a regular file reads, a folder and a missing file say the system's text.
  testsupport::WriteFileBytes(dir.File("plain.bin"), std::vector<uint8_t>{1, 2, 3});
  EXPECT_EQ(ReadWholeFile(dir.File("plain.bin"), 10), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(NotARegularFileText(dir.File("plain.bin")), "");
  EXPECT_EQ(NotARegularFileText(dir.File("missing")), "");
  EXPECT_EQ(ErrorOf([&] { (void)ReadWholeFile(dir.Path(), 10); }), "Cannot read \"" + dir.Path() + "\": Is a directory");
  EXPECT_EQ(ErrorOf([&] { (void)ReadWholeFile(dir.File("missing"), 10); }),
            "Cannot read \"" + dir.File("missing") + "\": No such file or directory");
  if (!haveDevice) GTEST_SKIP() << "mknod needs root; the device case did not run";
}
