/*
 * Gives a window its creation steps, first placement, maximising and edge resizing. FormCreate
 * runs the virtual steps in a fixed order, called by CreateForm or, failing that, by the first
 * showEvent; one flag each makes creation and placement happen once. The constructor registers the
 * window as an event filter on the application, so eventFilter sees the mouse events of other
 * windows too and picks out those of its own. FMaximised, not Qt's window state, decides whether
 * the edges react and whether Restore acts.
 */
#include "BaseFrm.h"

#include "Accessibility.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "GSApp.h"
#include "Language.h"
#include "LogFiles.h"
#include "SkinArt.h"

namespace tolbex {

namespace {

// A QPointer turns null when the window is destroyed, so later dialogs find no main window instead
// of a dangling pointer.
QPointer<QWidget>& MainWindowSlot() {
  static QPointer<QWidget> window;
  return window;
}

QFont DesignFont() {
  QFont font;
  // Liberation Sans has Arial's metrics and stands in where Arial is not installed.
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
  font.setPixelSize(11);
  return font;
}

Qt::CursorShape CursorOfHitTest(THitTest hit) {
  switch (hit) {
    case htLeft:
    case htRight: return Qt::SizeHorCursor;
    case htTop:
    case htBottom: return Qt::SizeVerCursor;
    case htTopLeft:
    case htBottomRight: return Qt::SizeFDiagCursor;
    case htTopRight:
    case htBottomLeft: return Qt::SizeBDiagCursor;
    case htNone: break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

TBaseForm::TBaseForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  // Before any of the window's widgets is read by an assistive technology.
  InstallAccessibility();
  setFont(DesignFont());
  QPalette colours = palette();
  SetFormTextColours(colours, skin::kFormText);
  setPalette(colours);
  // Edge resizing must see presses on any control of the window, before the control does.
  qApp->installEventFilter(this);
}

TBaseForm::~TBaseForm() {
  if (qApp) qApp->removeEventFilter(this);
}

void TBaseForm::FormCreate() {
  if (FFormCreated) return;
  // Set before the steps, so that a show or a second call from within one of them does not start
  // the sequence again.
  FFormCreated = true;
  if (logicalDpiY() != 96) LayoutLargeFonts();
  ApplyLocaleFont();
  ApplyLanguage();
  ApplySkin();
}

bool TBaseForm::GetResizeBorders(TResizeBorders&) { return false; }

QString TBaseForm::LocaleFontFamily(int languageId) {
  switch (languageId) {
    case 1033:  // English (United States)
    case 2052:  // Chinese (PRC)
      return {};
    default:
      // Japanese, Korean, Russian and all others: Arial (the character set has no meaning for
      // Qt's fonts, which choose glyphs by script).
      return QStringLiteral("Arial");
  }
}

void TBaseForm::ApplyLocaleFont() { ApplyLocaleFont(LanguageIdOfLocale(UserLocaleName())); }

// Starts from each widget's present font, so size and weight stay and only the families change.
// Children without a font of their own inherit the window's; those marked WA_SetFont may hold on
// to their own family, so they are changed one by one.
void TBaseForm::ApplyLocaleFont(int languageId) {
  const QString family = LocaleFontFamily(languageId);
  if (family.isEmpty()) return;
  auto refont = [&family](QWidget* widget) {
    QFont font = widget->font();
    font.setFamilies({family, QStringLiteral("Liberation Sans")});
    widget->setFont(font);
  };
  refont(this);
  const auto children = findChildren<QWidget*>();
  for (QWidget* child : children)
    if (child->testAttribute(Qt::WA_SetFont)) refont(child);
}

std::string TBaseForm::ClassName() const {
  std::string name = metaObject()->className();
  // "tolbex::TAboutForm" has its last colon at index 7, so the name starts at 8: "TAboutForm".
  const size_t colon = name.rfind(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::string TBaseForm::SkinDir() const {
  // A separate flag lets an empty folder set for this window still override the program's.
  if (FSkinDirSet) return FSkinDir;
  return HasApp() ? App().SkinDir() : std::string();
}

void TBaseForm::LoadSkinFiles(const std::string& prefix) {
  tolbex::LoadSkinFiles(this, prefix.empty() ? ClassName() : prefix, SkinDir());
}

bool TBaseForm::IsLanguageActive() {
  TLanguage* table = LanguageTable();
  return table && table->IsLoaded();
}

QString TBaseForm::TranslateText(const std::string& key) { return QString::fromStdString(Translate(key)); }

QRect TBaseForm::GetWorkArea() const { return tolbex::GetWorkArea(this); }

void TBaseForm::Maximise() {
  // A second call while maximised must not save the work area as the normal bounds.
  if (!FMaximised) FNormalBounds = geometry();
  // Set before setWindowState, which sends a state change event at once: TBaseUIForm's handler
  // reads this flag to choose its buttons.
  FMaximised = true;
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  // The window system's maximised size may differ; the work area rule decides here.
  setGeometry(GetWorkArea());
}

void TBaseForm::Restore() {
  if (!FMaximised) return;
  FMaximised = false;
  setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
  if (FNormalBounds.isValid()) setGeometry(FNormalBounds);
}

THitTest TBaseForm::HitTest(QPoint clientPos) {
  TResizeBorders borders;
  if (FMaximised || !GetResizeBorders(borders)) return htNone;
  return ResizeHitTest(borders, size(), clientPos);
}

void TBaseForm::SetMainWindow(QWidget* window) { MainWindowSlot() = window; }

QWidget* TBaseForm::MainWindow() { return MainWindowSlot().data(); }

bool TBaseForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove) && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() == this) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The position goes through global coordinates because the event's own is relative to
      // whichever child is under the pointer.
      const THitTest hit = HitTest(mapFromGlobal(mouse->globalPosition().toPoint()));
      if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        if (hit != htNone)
          setCursor(CursorOfHitTest(hit));
        else if (testAttribute(Qt::WA_SetCursor))
          unsetCursor();
      } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && hit != htNone) {
        if (QWindow* handle = windowHandle()) handle->startSystemResize(EdgesOfHitTest(hit));
        // The press is swallowed, so a control lying under the edge is not clicked as well.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TBaseForm::showEvent(QShowEvent* event) {
  if (!FFormCreated) FormCreate();
  PlaceOnFirstShow();
  QDialog::showEvent(event);
}

void TBaseForm::PlaceOnFirstShow() {
  if (FPlaced) return;
  FPlaced = true;
  QWidget* owner = MainWindow();
  if (owner == this) return;
  if (!owner) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != this) owner = active;
  }
  QRect area;
  if (owner && owner->isVisible()) {
    area = owner->frameGeometry();
    if (QWindow* handle = windowHandle(); handle && owner->windowHandle()) handle->setTransientParent(owner->windowHandle());
  } else if (QScreen* screen = this->screen()) {
    area = screen->availableGeometry();
  }
  if (area.isValid()) {
    // For an owner of 800 by 600 at (100, 100) the centre is (499, 399), and a 438 by 337 dialog
    // goes to (281, 231).
    QRect bounds = geometry();
    bounds.moveCenter(area.center());
    move(bounds.topLeft());
  }
}

}  // namespace tolbex
