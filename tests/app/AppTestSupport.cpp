/*
 * Sets up what the application tests run in and writes the files they feed to it. The home folder
 * and the Qt application are process-wide: the first request builds them and later ones reuse
 * them, so a test asks for them before running code that depends on them. Posted messages are
 * stored under a lock before the dispatcher is woken, which lets a draining main thread find them.
 * The picture writers make plain content whose colours a test can predict.
 */
#include "AppTestSupport.h"

#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <QtCore/QCoreApplication>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageIO.h"

namespace apptest {

namespace {
class TTestHome {
public:
  TTestHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolbex-apphome-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer; the
    // folder's real name is read back from it.
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    FPath = std::string(buffer.data()) + "/";
    std::filesystem::create_directories(FPath + "data");
    std::filesystem::create_directories(FPath + "run");
    // The XDG rules ask for a runtime folder that only its owner can enter.
    std::filesystem::permissions(FPath + "run", std::filesystem::perms::owner_all);
    ::setenv("XDG_DATA_HOME", (FPath + "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (FPath + "run").c_str(), 1);
  }
  ~TTestHome() {
    // With an error code, remove_all reports failure without throwing, which would end the process
    // from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  const std::string& Path() const { return FPath; }

private:
  std::string FPath;
};
}  // namespace

const std::string& UseTestHome() {
  static TTestHome home;
  return home.Path();
}

namespace {
// Owns the test process's QCoreApplication. It must go before exit handlers run: Qt's own
// static data is gone by then, so the environment's tear-down frees it.
class TQtEnvironment : public ::testing::Environment {
public:
  // Called directly rather than through gtest's SetUp, so the application exists on return even
  // when a running test asks for it.
  void Create() {
    // Qt keeps references to argc and argv for the application's whole life, hence static storage.
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) FApplication = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override { FApplication.reset(); }

private:
  std::unique_ptr<QCoreApplication> FApplication;
};

TQtEnvironment* QtEnvironment() {
  // gtest owns registered environments.
  static TQtEnvironment* environment =
      static_cast<TQtEnvironment*>(::testing::AddGlobalTestEnvironment(std::make_unique<TQtEnvironment>().release()));
  return environment;
}
}  // namespace

void EnsureQtCore() { QtEnvironment()->Create(); }

void TRecordingTarget::Post(const framvex::TMessage& message) {
  {
    // The inner block releases the lock before Wake, so the woken thread can read the messages
    // without waiting for this one.
    std::lock_guard guard(FLock);
    FMessages.push_back(message);
  }
  if (FWake) FWake->Wake();
}

// Returns a copy, so a test can walk it while other threads go on posting.
std::vector<framvex::TMessage> TRecordingTarget::Messages() const {
  std::lock_guard guard(FLock);
  return FMessages;
}

bool TRecordingTarget::HasMessage(uint32_t msg) const {
  std::lock_guard guard(FLock);
  for (const auto& m : FMessages) {
    if (m.Msg == msg) return true;
  }
  return false;
}

TDispatcherScope::TDispatcherScope() { framvex::SetMainThreadDispatcher(&FDispatcher); }
// Resets to null, not to an earlier dispatcher, so scopes must not overlap. This body runs before
// FDispatcher is destroyed.
TDispatcherScope::~TDispatcherScope() { framvex::SetMainThreadDispatcher(nullptr); }

void WriteStillPicture(const std::string& fileName, int width, int height, int kind) {
  framvex::TBitmap picture(width, height, framvex::TPixelFormat::pf24bit);
  picture.Fill(framvex::RGBColor(200, 30, 40));
  // Integer halves: a 5 x 3 picture gets a 2 x 1 corner, and one a single pixel wide gets none.
  picture.FillRect(0, 0, width / 2, height / 2, framvex::RGBColor(10, 200, 90));
  framvex::SaveGPImage(picture, fileName, static_cast<framvex::TGPImageType>(kind), 90);
}

void WriteAnimatedGif(const std::string& fileName, int width, int height, int frames, int delayCs, uint8_t r,
                      uint8_t g, uint8_t b) {
  testsupport::TGifLayout design;
  design.Width = width;
  design.Height = height;
  design.GlobalPalette = testsupport::TestPalette(16);
  // Set before the frames are made: frames 3, 19 and so on use this same entry, as their index is
  // the frame number modulo 16.
  design.GlobalPalette[3] = testsupport::TGifColor{r, g, b};
  design.BackgroundIndex = 3;
  for (int i = 0; i < frames; ++i)
    design.Frames.push_back(testsupport::SolidFrame(0, 0, width, height, static_cast<uint8_t>(i % 16), delayCs));
  testsupport::MakeGif(fileName, design);
}

std::string ReadText(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream out;
  // A missing or empty file yields an empty string, not an exception.
  out << in.rdbuf();
  return out.str();
}

void WriteText(const std::string& fileName, const std::string& text) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << text;
}

void WriteRgbaTiff(const std::string& fileName, const framvex::TBitmap& picture) {
  TIFF* tiff = TIFFOpen(fileName.c_str(), "w");
  if (!tiff) throw std::runtime_error("cannot write " + fileName);
  // RGB accounts for three of the four samples; this declares the fourth as alpha not multiplied
  // into the colours.
  const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
  // TIFFSetField is variadic, so the casts must give exactly the type libtiff reads.
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(picture.Width()));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.Height()));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  std::vector<uint8_t> row(static_cast<size_t>(picture.Width()) * 4);
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* from = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      // Swaps blue and red: bytes 40, 30, 200, 255 become 200, 30, 40, 255. The source must have
      // four bytes per pixel.
      row[x * 4 + 0] = from[x * 4 + 2];
      row[x * 4 + 1] = from[x * 4 + 1];
      row[x * 4 + 2] = from[x * 4 + 0];
      row[x * 4 + 3] = from[x * 4 + 3];
    }
    TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0);
  }
  // Closing writes out the last data and the directory, without which the file is unreadable.
  TIFFClose(tiff);
}

}  // namespace apptest
