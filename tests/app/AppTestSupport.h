#pragma once
// Helpers of the application-core tests: a private home for settings and logs, a Qt core
// application for local sockets, a message target that records what a run posts, pictures.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "util/MainThreadDispatcher.h"
#include "MessageTarget.h"

namespace apptest {

// Points XDG_DATA_HOME and XDG_RUNTIME_DIR of this test process at a folder of its own
// (made once, removed at exit) and returns it, ending in "/".
const std::string& UseTestHome();
// A QCoreApplication for the whole test process.
void EnsureQtCore();

// Records every message; wakes the dispatcher the test's main thread is draining.
class TRecordingTarget : public framvex::IMessageTarget {
public:
  explicit TRecordingTarget(framvex::TQueueDispatcher* wake = nullptr) : FWake(wake) {}
  void Post(const framvex::TMessage& message) override;
  std::vector<framvex::TMessage> Messages() const;
  bool HasMessage(uint32_t msg) const;

private:
  framvex::TQueueDispatcher* FWake;
  mutable std::mutex FLock;
  std::vector<framvex::TMessage> FMessages;
};

// Installs a queue dispatcher for the life of the object.
class TDispatcherScope {
public:
  TDispatcherScope();
  ~TDispatcherScope();
  TDispatcherScope(const TDispatcherScope&) = delete;
  TDispatcherScope& operator=(const TDispatcherScope&) = delete;
  framvex::TQueueDispatcher& Dispatcher() { return FDispatcher; }

private:
  framvex::TQueueDispatcher FDispatcher;
};

// A W x H picture of a few colours written with the graphics layer's own encoders.
// Kind: 0 BMP, 1 JPEG, 2 PNG.
void WriteStillPicture(const std::string& fileName, int width, int height, int kind);
// A small animated GIF: Frames frames of W x H, DelayCs hundredths each, the background
// index pointing at Background (R, G, B).
void WriteAnimatedGif(const std::string& fileName, int width, int height, int frames, int delayCs = 10,
                      uint8_t r = 0, uint8_t g = 0, uint8_t b = 0);

// A 32-bit picture as an 8-bit RGBA TIFF with unassociated alpha, written with libtiff.
void WriteRgbaTiff(const std::string& fileName, const framvex::TBitmap& picture);

std::string ReadText(const std::string& fileName);
void WriteText(const std::string& fileName, const std::string& text);

}  // namespace apptest
