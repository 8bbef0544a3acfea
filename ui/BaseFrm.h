#pragma once
// The base of every window: a frameless top-level dialog that prepares itself in a fixed order
// (large-font layout, locale font, language, skin), may be resized by its edges, maximises onto
// the work area and reads its texts from the language table.
#include <memory>
#include <string>
#include <utility>

#include <QDialog>
#include <QRect>

#include "UIUtils.h"

namespace tolbex {

// Modal results of the program's dialogs.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TBaseForm : public QDialog {
  Q_OBJECT
public:
  explicit TBaseForm(QWidget* parent = nullptr);
  ~TBaseForm() override;

  // Runs the creation sequence once; CreateForm calls it after construction, when the virtual
  // steps of the most derived class are available.
  virtual void FormCreate();
  bool IsFormCreated() const { return FFormCreated; }

  virtual void ApplyLanguage() {}
  virtual void ApplySkin() {}
  // Repairs the layout on screens whose logical DPI is not 96.
  virtual void LayoutLargeFonts() {}
  // True, with Borders filled, for a window resizable by its edges.
  virtual bool GetResizeBorders(TResizeBorders& borders);

  // The system language picks the font: see LocaleFontFamily.
  void ApplyLocaleFont();
  void ApplyLocaleFont(int languageId);
  // The family the system language asks for, or empty to keep the designed fonts.
  static QString LocaleFontFamily(int languageId);

  // Loads skin files named "<prefix>.<component>[.<state>]" from the skin folder; an empty
  // Prefix means the window's class name.
  void LoadSkinFiles(const std::string& prefix = {});
  // The skin folder used by LoadSkinFiles: the program's, or one set for this window.
  std::string SkinDir() const;
  void SetSkinDir(const std::string& folder) {
    FSkinDir = folder;
    FSkinDirSet = true;
  }
  // The class name without namespace, e.g. "TAboutForm".
  std::string ClassName() const;

  static bool IsLanguageActive();
  static QString TranslateText(const std::string& key);

  QRect GetWorkArea() const;
  bool IsMaximised() const { return FMaximised; }
  // Maximised windows cover the work area; Restore puts back the normal bounds.
  void Maximise();
  void Restore();
  // The edge under a point in client coordinates, htNone when edge resizing does not apply.
  THitTest HitTest(QPoint clientPos);

  // The main window, for dialogs to stay above it and centre on it.
  static void SetMainWindow(QWidget* window);
  static QWidget* MainWindow();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Centres the window over the main window, or on its screen without one.
  void PlaceOnFirstShow();

private:
  bool FFormCreated = false;
  bool FPlaced = false;
  bool FMaximised = false;
  QRect FNormalBounds;
  std::string FSkinDir;
  bool FSkinDirSet = false;
};

// Creates a form and runs its creation sequence.
template <class TForm, class... TArgs>
std::unique_ptr<TForm> CreateForm(TArgs&&... args) {
  auto form = std::make_unique<TForm>(std::forward<TArgs>(args)...);
  form->FormCreate();
  return form;
}

}  // namespace tolbex
