/*
 * Holds the program's one TUIApp in a function-local static and ties the main-thread dispatcher to
 * its lifetime: the constructor installs it and the destructor takes it out again.
 */
#include "GSUIApp.h"

#include "framvex/util/FileUtils.h"
#include "GSApp.h"
#include "QtMainThreadDispatcher.h"

namespace tolbex {

TUIApp::TUIApp(const TApp& app) : FApp(app), FDispatcher(std::make_unique<TQtMainThreadDispatcher>()) {
  framvex::SetMainThreadDispatcher(FDispatcher.get());
}

TUIApp::~TUIApp() {
  // A newer object may have put its own in place meanwhile; that one stays.
  if (framvex::MainThreadDispatcher() == FDispatcher.get()) framvex::SetMainThreadDispatcher(nullptr);
}

std::string TUIApp::ProductImageFile() const {
  const std::string file = FApp.SkinDir() + "avi.jpg";
  return framvex::FileExists(file) ? file : std::string();
}

void TUIApp::ShowAbout() const {
  if (FAboutOpener) FAboutOpener();
}

namespace {
std::unique_ptr<TUIApp>& GlobalUIApp() {
  static std::unique_ptr<TUIApp> uiApp;
  return uiApp;
}
}  // namespace

TUIApp* UIApp() { return GlobalUIApp().get(); }

// The new object has installed its dispatcher before the old one is destroyed by this assignment,
// which is why the destructor compares before it clears.
void SetUIApp(std::unique_ptr<TUIApp> uiApp) { GlobalUIApp() = std::move(uiApp); }

}  // namespace tolbex
