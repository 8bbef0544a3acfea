#pragma once
// Shared helpers of the test suites: temporary folders, the GIF corpus, GIFs made on the fly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes.
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return FPath; }  // ends in "/"
  std::string File(const std::string& name) const { return FPath + name; }
  std::vector<std::string> List() const;  // names in the folder, sorted

private:
  std::string FPath;
};

// Folder of the real GIF corpus, "" when absent (then tests GTEST_SKIP()).
std::string CorpusDir();
std::vector<std::string> CorpusGifs();  // full names, sorted
std::string BinDir();                   // where the build puts programs

// Sanitized builds reserve terabytes of shadow memory: tests that limit the address space
// (ulimit -v) skip there.
#ifdef TOLBEX_TEST_SANITIZED
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

struct TGifColor {
  uint8_t R = 0, G = 0, B = 0;
};

// One frame of a GIF written by MakeGif.
struct TGifFrameLayout {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int DelayCs = 10;
  int Disposal = 0;          // GIF89a disposal method
  int TransparentIndex = -1;  // -1 = none
  bool Interlace = false;
  std::vector<TGifColor> LocalPalette;  // empty = use the global one
  std::vector<uint8_t> Pixels;          // Width * Height palette indices
  bool WriteGce = true;
};

struct TGifLayout {
  int Width = 0, Height = 0;
  int BackgroundIndex = 0;
  std::vector<TGifColor> GlobalPalette;  // empty = none
  std::vector<TGifFrameLayout> Frames;
};

// Writes the GIF with giflib's encoder. Frames of zero width or height are written as 1 x 1 and
// their descriptors patched afterwards: giflib's encoder cannot write an empty frame itself.
void MakeGif(const std::string& fileName, const TGifLayout& design);
// A palette of up to 256 distinct colours.
std::vector<TGifColor> TestPalette(int count);
// Frames of one colour each, over TestPalette(8): frame i has index (FirstIndex + i) % 8.
TGifLayout SolidAnimation(int width, int height, int frames, int delayCs, int firstIndex);
// A frame of one palette index.
TGifFrameLayout SolidFrame(int left, int top, int width, int height, uint8_t index, int delayCs = 10);

std::vector<uint8_t> ReadFileBytes(const std::string& fileName);
void WriteFileBytes(const std::string& fileName, const std::vector<uint8_t>& data);
// Runs a shell command; returns its exit status.
int RunCommand(const std::string& command, std::string* output = nullptr);

// Special files a test makes in its own folder, never the system's. Device nodes need root:
// false when this process may not make one.
enum class TNodeKind { nkNullDevice, nkZeroDevice, nkBlockDevice, nkFifo, nkSocket };
bool MakeNode(const std::string& path, TNodeKind kind);
// The second user tests act as (nobody), and a link made by that user through setpriv; false
// when that cannot be done here (not root, no setpriv). The folders on the way must let that
// user in.
inline constexpr unsigned kOtherUser = 65534;
bool SymlinkAsOtherUser(const std::string& target, const std::string& link);
// Lets every user pass through Path and the folders above it that are this process's own
// temporary ones (mkdtemp makes them 0700).
void LetOthersIn(const std::string& path);

// A named pipe made at FileName, with a thread that waits for a reader and hands it Bytes (at
// most a pipe's buffer, 64 KiB). A program that opens the pipe gets a whole file's worth, so
// code that should refuse it reads it instead of hanging the test; code that refuses it never
// opens it, and the object's end releases the thread.
class TFifoFeeder {
public:
  TFifoFeeder(const std::string& fileName, std::vector<uint8_t> bytes);
  ~TFifoFeeder();
  TFifoFeeder(const TFifoFeeder&) = delete;
  TFifoFeeder& operator=(const TFifoFeeder&) = delete;
  // True once some reader opened the pipe (before the end).
  bool WasOpened() const;

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace testsupport

namespace testsupport {
// A 16-bit PCM WAV file of a sine tone.
void MakeWav(const std::string& fileName, double seconds, int sampleRate = 22050, int channels = 1,
             double frequency = 440);
}  // namespace testsupport

#include <array>
#include <exception>

#include "graphics/Bitmap.h"

namespace testsupport {

// The message of what Action raised, or "" when it did not raise.
template <typename TAction>
std::string ErrorOf(TAction action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

using TBgra = std::array<uint8_t, 4>;
// The pixels of a 32-bit picture, row by row.
std::vector<TBgra> PixelsOf(const framvex::TBitmap& image);

}  // namespace testsupport
