#include "GSUIApp.h"

#include "GSApp.h"
#include "util/FileUtils.h"

namespace tolbex {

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

void SetUIApp(std::unique_ptr<TUIApp> uiApp) { GlobalUIApp() = std::move(uiApp); }

}  // namespace tolbex
