/*
 * Makes the inputs and surroundings the tests run on: temporary folders, GIF and WAV files,
 * special file nodes, and FIFOs fed from a thread. GIFs start as a TGifLayout, usually built from
 * the palette and solid-frame helpers; MakeGif writes it through giflib and then edits the
 * finished file where a frame has no area. Set-up failures are reported by exceptions in some
 * helpers and by a false or -1 result in others, so callers must look at each one's result.
 * TFifoFeeder shares its state with a writer thread and has to outlive the reading under test.
 */
#include "TestSupport.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

TTempDir::TTempDir() {
  std::string pattern = (fs::temp_directory_path() / "tolbex-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable, null-terminated
  // copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  FPath = std::string(buffer.data()) + "/";
}

TTempDir::~TTempDir() {
  // The error code overloads are used throughout because an exception leaving a destructor would
  // end the test program.
  std::error_code ec;
  // Folders a test made read-only must be writable again to be removed.
  for (auto it = fs::recursive_directory_iterator(FPath, ec); !ec && it != fs::end(it); it.increment(ec)) {
    // Done while the iterator stands on the folder, before the increment steps into it; a folder
    // without read and search rights could not be listed for its own children.
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(FPath, ec);
}

// Names at the top level only, hidden ones included. Directory order is unspecified, so they are
// sorted to compare with a fixed list.
std::vector<std::string> TTempDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(FPath)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The environment variable wins over the path built in. A path that is no folder gives an empty
// string, which CorpusGifs turns into an empty list.
std::string CorpusDir() {
  const char* fromEnv = std::getenv("TOLBEX_CORPUS");
  const std::string dir = fromEnv ? fromEnv : TOLBEX_CORPUS_DIR;
  std::error_code ec;
  return fs::is_directory(dir, ec) ? dir : std::string();
}

std::vector<std::string> CorpusGifs() {
  std::vector<std::string> files;
  const std::string dir = CorpusDir();
  if (dir.empty()) return files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".gif") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string BinDir() { return TOLBEX_BIN_DIR; }

namespace {
struct TGifWriterCloser {
  void operator()(GifFileType* gif) const {
    if (gif->Image.ColorMap != nullptr) {
      GifFreeMapObject(gif->Image.ColorMap);
      // Cleared so that the close call below does not meet a map that is already freed.
      gif->Image.ColorMap = nullptr;
    }
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
struct TMapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// GIF colour tables hold a power of two entries, at least 2, so the size is rounded up and the
// rest filled with a default TGifColor: 5 colours make a table of 8. No colours give null, which
// giflib takes as no table.
std::unique_ptr<ColorMapObject, TMapFree> MakeMap(const std::vector<TGifColor>& colors) {
  if (colors.empty()) return nullptr;
  int size = 2;
  while (size < static_cast<int>(colors.size())) size *= 2;
  std::unique_ptr<ColorMapObject, TMapFree> map(GifMakeMapObject(size, nullptr));
  for (int i = 0; i < size; ++i) {
    const TGifColor c = i < static_cast<int>(colors.size()) ? colors[i] : TGifColor{};
    map->Colors[i] = GifColorType{c.R, c.G, c.B};
  }
  return map;
}
}  // namespace

namespace {
void WriteGif(const std::string& fileName, const TGifLayout& design);

// Puts the given sizes into the frames' image descriptors, walking the file's blocks; a size of
// -1 keeps what was written.
void PatchFrameSizes(const std::string& fileName, const std::vector<std::pair<int, int>>& sizes) {
  std::vector<uint8_t> b = ReadFileBytes(fileName);
  // The 6-byte signature and the 7-byte screen descriptor come first. Bit 0x80 of byte 10
  // announces a global table of 3 * 2^(n+1) bytes, n being the low three bits: n = 2 gives 3 << 3
  // = 24 bytes, 8 colours.
  size_t p = 13;
  if (b[10] & 0x80) p += 3u << ((b[10] & 7) + 1);
  // Data comes in sub-blocks, a length byte followed by that many bytes, up to one of length zero.
  // The last step passes that zero.
  auto skipBlocks = [&] {
    while (p < b.size() && b[p] != 0) p += b[p] + 1u;
    ++p;
  };
  size_t frame = 0;
  // 0x3B is the trailer that ends a GIF, 0x21 starts an extension, whose label byte is skipped
  // with it, and 0x2C starts an image descriptor.
  while (p < b.size() && b[p] != 0x3B) {
    if (b[p] == 0x21) {
      p += 2;
      skipBlocks();
    } else if (b[p] == 0x2C) {
      if (frame < sizes.size() && sizes[frame].first >= 0) {
        const auto [w, h] = sizes[frame];
        // Width and height lie at offsets 5 and 7 of the descriptor, low byte first: 300 is stored
        // as 0x2C, 0x01.
        b[p + 5] = static_cast<uint8_t>(w);
        b[p + 6] = static_cast<uint8_t>(w >> 8);
        b[p + 7] = static_cast<uint8_t>(h);
        b[p + 8] = static_cast<uint8_t>(h >> 8);
      }
      const uint8_t flags = b[p + 9];
      p += 10;
      // A local colour table, if flagged, lies between the descriptor and the image data and is
      // sized like the global one.
      if (flags & 0x80) p += 3u << ((flags & 7) + 1);
      ++p;  // LZW minimum code size
      skipBlocks();
      ++frame;
    } else {
      throw std::runtime_error("unexpected block in made GIF");
    }
  }
  WriteFileBytes(fileName, b);
}
}  // namespace

// Frames without area are written as a single pixel, then PatchFrameSizes puts the wanted size
// into their descriptors. The pixel data stays that of a 1x1 frame. The caller's layout is left
// alone, since the changes go into a copy.
void MakeGif(const std::string& fileName, const TGifLayout& design) {
  TGifLayout written = design;
  std::vector<std::pair<int, int>> sizes;
  bool any = false;
  for (TGifFrameLayout& f : written.Frames) {
    const bool empty = f.Width <= 0 || f.Height <= 0;
    // One entry per frame keeps the list in step with the file's descriptors. An ordinary frame
    // gets -1 and is passed over; 0x5 is kept as (0, 5), and a negative side becomes 0.
    sizes.emplace_back(empty ? std::max(f.Width, 0) : -1, std::max(f.Height, 0));
    if (empty) {
      any = true;
      f.Width = f.Height = 1;
      f.Pixels.assign(1, 0);
    }
  }
  WriteGif(fileName, written);
  // WriteGif has closed the file by the time it returns, so the whole of it is on disk to be read
  // back.
  if (any) PatchFrameSizes(fileName, sizes);
}

namespace {
void WriteGif(const std::string& fileName, const TGifLayout& design) {
  int error = 0;
  std::unique_ptr<GifFileType, TGifWriterCloser> gif(EGifOpenFileName(fileName.c_str(), false, &error));
  if (!gif) throw std::runtime_error("EGifOpenFileName failed");
  // Selects GIF89a, which the extensions below belong to. It has to come before the screen
  // descriptor, as the signature is written with that.
  EGifSetGifVersion(gif.get(), true);
  auto global = MakeMap(design.GlobalPalette);
  if (EGifPutScreenDesc(gif.get(), design.Width, design.Height, 8, design.BackgroundIndex, global.get()) == GIF_ERROR)
    throw std::runtime_error("EGifPutScreenDesc failed");
  // Loop forever, as web GIFs do.
  const unsigned char netscape[] = "NETSCAPE2.0";
  const unsigned char loop[] = {1, 0, 0};
  EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif.get(), 11, netscape);
  EGifPutExtensionBlock(gif.get(), 3, loop);
  EGifPutExtensionTrailer(gif.get());
  for (const TGifFrameLayout& f : design.Frames) {
    // A graphic control extension applies to the image that follows, so it goes out before the
    // descriptor. Without it the frame's delay, disposal and transparent index are not stored at
    // all.
    if (f.WriteGce) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = f.Disposal;
      gcb.UserInputFlag = false;
      gcb.DelayTime = f.DelayCs;
      gcb.TransparentColor = f.TransparentIndex;
      GifByteType ext[4];
      const size_t len = EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    }
    auto local = MakeMap(f.LocalPalette);
    // giflib's encoder drops its copy of the previous local colour map without freeing it.
    if (gif->Image.ColorMap != nullptr) {
      GifFreeMapObject(gif->Image.ColorMap);
      gif->Image.ColorMap = nullptr;
    }
    if (EGifPutImageDesc(gif.get(), f.Left, f.Top, f.Width, f.Height, f.Interlace, local.get()) == GIF_ERROR)
      throw std::runtime_error("EGifPutImageDesc failed");
    // giflib takes a writable row, while the layout is const, so each row is copied out first.
    std::vector<GifPixelType> row(static_cast<size_t>(std::max(f.Width, 1)));
    auto putRow = [&](int y) {
      for (int x = 0; x < f.Width; ++x) row[x] = f.Pixels[static_cast<size_t>(y) * f.Width + x];
      if (EGifPutLine(gif.get(), row.data(), f.Width) == GIF_ERROR) throw std::runtime_error("EGifPutLine failed");
    };
    // For a height of 10 the passes write rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
    // 9.
    if (f.Interlace) {
      // giflib writes rows in the order given; interlaced files store them in four passes.
      const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < f.Height; y += steps[pass]) putRow(y);
    } else {
      for (int y = 0; y < f.Height; ++y) putRow(y);
    }
  }
}

}  // namespace

// The first five entries are fixed as black, white, red, green and blue, as far as count reaches.
// Later ones come from the formula modulo 256, the same on every run: entry 5 is (92, 88, 89).
std::vector<TGifColor> TestPalette(int count) {
  std::vector<TGifColor> colors;
  for (int i = 0; i < count; ++i) {
    colors.push_back(TGifColor{static_cast<uint8_t>((i * 67 + 13) & 0xFF), static_cast<uint8_t>((i * 151 + 101) & 0xFF),
                               static_cast<uint8_t>((i * 29 + 200) & 0xFF)});
  }
  if (count > 0) colors[0] = TGifColor{0, 0, 0};
  if (count > 1) colors[1] = TGifColor{255, 255, 255};
  if (count > 2) colors[2] = TGifColor{255, 0, 0};
  if (count > 3) colors[3] = TGifColor{0, 200, 0};
  if (count > 4) colors[4] = TGifColor{0, 0, 255};
  return colors;
}

// Frame i fills the canvas with index (firstIndex + i) % 8, so neighbouring frames differ and the
// colours repeat after eight: from 6 they run 6, 7, 0, 1.
TGifLayout SolidAnimation(int width, int height, int frames, int delayCs, int firstIndex) {
  TGifLayout design;
  design.Width = width;
  design.Height = height;
  design.GlobalPalette = TestPalette(8);
  for (int i = 0; i < frames; ++i)
    design.Frames.push_back(SolidFrame(0, 0, width, height, static_cast<uint8_t>((firstIndex + i) % 8), delayCs));
  return design;
}

TGifFrameLayout SolidFrame(int left, int top, int width, int height, uint8_t index, int delayCs) {
  TGifFrameLayout f;
  f.Left = left;
  f.Top = top;
  f.Width = width;
  f.Height = height;
  f.DelayCs = delayCs;
  // The cast comes before the product, so that it is worked out in size_t and not in int.
  f.Pixels.assign(static_cast<size_t>(width) * height, index);
  return f;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadFileBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& fileName, const std::vector<uint8_t>& data) {
  std::ofstream out(fileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Runs the command through the shell and returns its exit code, or -1 if it could not be started
// or was ended by a signal. Output is appended to what the string holds. The added redirection
// binds to the last command of a list, so in "a; b" the error output of a is not caught.
int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  // Read to the end even when nobody wants the output; a full pipe would otherwise hold the
  // command up.
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    if (output) output->append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport

#include <cmath>

namespace testsupport {

void MakeWav(const std::string& fileName, double seconds, int sampleRate, int channels, double frequency) {
  // Samples are counted per channel. Half a second at 8000 Hz in mono is 4000 samples and 8000
  // data bytes, as each sample takes 2 bytes.
  const uint32_t samples = static_cast<uint32_t>(std::lround(seconds * sampleRate));
  const uint32_t dataBytes = samples * channels * 2;
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 are 36, plus the
  // data.
  put32(36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  // Format 1 is uncompressed PCM. The fields after it depend on one another: bytes per second are
  // the sample rate times the bytes of one sample across the channels.
  put16(1);
  put16(static_cast<uint16_t>(channels));
  put32(static_cast<uint32_t>(sampleRate));
  put32(static_cast<uint32_t>(sampleRate * channels * 2));
  put16(static_cast<uint16_t>(channels * 2));
  put16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(dataBytes);
  for (uint32_t i = 0; i < samples; ++i) {
    // The peak of 12000 stays well inside the 16-bit range of 32767, so the tone does not clip.
    const auto v = static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * frequency * i / sampleRate)));
    for (int c = 0; c < channels; ++c) put16(static_cast<uint16_t>(v));
  }
  WriteFileBytes(fileName, out);
}

}  // namespace testsupport

#include <cstring>

namespace testsupport {

// Lists the pixels row by row from ScanLine(0), four bytes each, so the bitmap must be in a 32-bit
// format. Asking for each row's address keeps the result free of how rows are laid out in memory.
std::vector<TBgra> PixelsOf(const framvex::TBitmap& image) {
  std::vector<TBgra> out;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      TBgra p{};
      std::memcpy(p.data(), image.ScanLine(y) + 4 * x, 4);
      out.push_back(p);
    }
  return out;
}

// Returns false when the system refuses; device nodes usually need root, so a test can skip itself
// then.
bool MakeNode(const std::string& path, TNodeKind kind) {
  switch (kind) {
    case TNodeKind::nkNullDevice: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case TNodeKind::nkZeroDevice: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    case TNodeKind::nkBlockDevice: return ::mknod(path.c_str(), S_IFBLK | 0660, makedev(7, 0)) == 0;  // a loop device
    case TNodeKind::nkFifo: return ::mkfifo(path.c_str(), 0666) == 0;
    case TNodeKind::nkSocket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // Requires a byte to spare, so the zeroed address keeps a null after the path.
      if (path.size() >= sizeof address.sun_path) return false;
      std::copy(path.begin(), path.end(), address.sun_path);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0) return false;
      const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);  // the socket's file stays
      return bound;
    }
  }
  return false;
}

bool SymlinkAsOtherUser(const std::string& target, const std::string& link) {
  // Taking on another user's id needs root.
  if (::geteuid() != 0) return false;
  const auto quoted = [](const std::string& text) {
    std::string result = "'";
    // Inside single quotes the shell takes everything literally but the quote itself, which is
    // closed, escaped and reopened: a'b becomes 'a'\''b'.
    for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
  };
  const std::string user = std::to_string(kOtherUser);
  return RunCommand("setpriv --reuid=" + user + " --regid=" + user + " --clear-groups ln -s " + quoted(target) + " " +
                    quoted(link) + " 2>/dev/null") == 0;
}

// Gives everyone the right to pass through the folder and its parents below the temporary folder:
// 0700 becomes 0711, which allows entering but not listing. The climb stops by comparing path
// lengths, so the path has to lie under that folder.
void LetOthersIn(const std::string& path) {
  const std::string temp = fs::temp_directory_path().string();
  fs::path folder = fs::path(path).lexically_normal();
  // A trailing slash leaves an empty last component; its parent is the folder itself.
  if (!folder.has_filename()) folder = folder.parent_path();
  for (; !folder.empty() && folder.string().size() > temp.size(); folder = folder.parent_path()) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ::chmod(folder.c_str(), (st.st_mode & 07777) | 0111);
  }
}

}  // namespace testsupport

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace testsupport {

// Shared by the owner and the writer thread. Path and Bytes are set before the thread starts and
// not changed afterwards; the two flags cross between threads while it runs and are therefore
// atomic.
struct TFifoFeeder::TState {
  std::string Path;
  std::vector<uint8_t> Bytes;
  std::atomic<bool> Ending{false};
  std::atomic<bool> Opened{false};
  std::thread Writer;
};

TFifoFeeder::TFifoFeeder(const std::string& fileName, std::vector<uint8_t> bytes) : FState(std::make_unique<TState>()) {
  FState->Path = fileName;
  FState->Bytes = std::move(bytes);
  if (::mkfifo(fileName.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + fileName + " failed");
  // The thread gets the state's address and not the feeder's; it stays valid because the
  // destructor joins before the state is freed.
  TState* state = FState.get();
  state->Writer = std::thread([state] {
    // A reader that leaves early must not end the test program with SIGPIPE.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Blocked in this thread alone. A write without a reader then returns an error, and the loop
    // below ends.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const int fd = ::open(state->Path.c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
    if (fd < 0) return;
    // Ending is set before the destructor opens its own reader, so that opening is not counted as
    // one by the code under test.
    if (!state->Ending.load()) state->Opened = true;
    size_t done = 0;
    while (done < state->Bytes.size()) {
      const ssize_t n = ::write(fd, state->Bytes.data() + done, state->Bytes.size() - done);
      if (n <= 0) break;
      // A pipe may take part of the data at a time, so writing goes on from where it stopped.
      done += static_cast<size_t>(n);
    }
    ::close(fd);
  });
}

TFifoFeeder::~TFifoFeeder() {
  // Must precede the open below, or WasOpened's flag could be set by the feeder's own reader.
  FState->Ending = true;
  // Our own reader lets the writer's open return, so that its thread can end.
  const int fd = ::open(FState->Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  FState->Writer.join();
  if (fd >= 0) ::close(fd);
}

bool TFifoFeeder::WasOpened() const { return FState->Opened.load(); }

}  // namespace testsupport
