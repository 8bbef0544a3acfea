#pragma once
// What the windows ask of the application besides the main window: the product picture and
// the About window. The windows install the About window's opener. It also owns the program's
// main-thread dispatcher, installed for its whole life: a worker's calls (the overwrite
// question) run on the main thread from the program's start.
#include <functional>
#include <memory>
#include <string>

namespace tolbex {

class TApp;
class TQtMainThreadDispatcher;

class TUIApp {
public:
  explicit TUIApp(const TApp& app);
  ~TUIApp();
  TUIApp(const TUIApp&) = delete;
  TUIApp& operator=(const TUIApp&) = delete;

  // SkinDir + "avi.jpg" when that file exists, else empty (the About window keeps its banner).
  std::string ProductImageFile() const;
  // Shows the About window modally through the installed opener; nothing without one.
  void ShowAbout() const;
  void SetAboutOpener(std::function<void()> opener) { FAboutOpener = std::move(opener); }

private:
  const TApp& FApp;
  std::function<void()> FAboutOpener;
  std::unique_ptr<TQtMainThreadDispatcher> FDispatcher;
};

TUIApp* UIApp();
void SetUIApp(std::unique_ptr<TUIApp> uiApp);

}  // namespace tolbex
