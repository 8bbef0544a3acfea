// The main window as a whole: creation and destruction, the title bar (drag, maximise onto the
// work area, minimise, close), resize borders, the rounded outline and the Help menu.
#include "MainFrm.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSplitter>

#include "GSApp.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "GSUIApp.h"
#include "DesktopShell.h"
#include "InstallTrack.h"
#include "MainFrmArt.h"
#include "MsgBoxHook.h"
#include "TaskListView.h"
#include "util/Log.h"

namespace tolbex {

namespace {

// The title strip starts a drag or a maximise only this close to its top.
constexpr int kTitleGrip = 28;
constexpr int kTitleHeight = 72;

QRect WorkAreaOf(const QWidget* widget) {
  const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

Qt::Edges ResizeEdgesAt(const QPoint& p, const QSize& size, const TResizeBorders& b) {
  const int w = size.width();
  const int h = size.height();
  auto in = [&](int left, int top, int right, int bottom) {
    return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
  };
  if (in(0, 0, b.TopLeftWidth, b.TopLeftHeight)) return Qt::TopEdge | Qt::LeftEdge;
  if (in(w - b.BottomRightWidth, h - b.BottomRightHeight, w, h)) return Qt::BottomEdge | Qt::RightEdge;
  if (in(0, h - b.BottomLeftHeight, b.BottomLeftWidth, h)) return Qt::BottomEdge | Qt::LeftEdge;
  if (in(w - b.TopRightWidth, 0, w, b.TopRightHeight)) return Qt::TopEdge | Qt::RightEdge;
  if (in(w - b.Right, 0, w, h)) return Qt::RightEdge;
  if (in(0, 0, b.Left, h)) return Qt::LeftEdge;
  if (in(0, 0, w, b.Top)) return Qt::TopEdge;
  if (in(0, h - b.Bottom, w, h)) return Qt::BottomEdge;
  return {};
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : TMainFormBase(parent) {
  setObjectName(QStringLiteral("MainForm"));
  const QString title = QString::fromStdString(TApp::AppTitle());
  setWindowTitle(title);
  setWindowIcon(ProgramLogo());
  CreateFrame();
  CreateToolbar();
  CreateClientArea();
  CreateSettingsStrip();
  CreateRunControls();

  lblTitle->setText(title);
  btnRestore->setGeometry(btnMax->geometry());
  btnRestore->hide();
  btnCancel->setGeometry(btnConvert->geometry());

  FProj = std::make_unique<TGSProj>();
  FillFormatBox();
  lblSize->hide();
  lblFPS->hide();
  cbFPS->hide();
  cbVF->show();
  lblSWFSize->setText(QStringLiteral("Format"));
  lblImageFormat->setText(QStringLiteral("Image"));
  ShowTaskSettings(nullptr);

  ConnectTaskList();
  ConnectSettings();
  connect(btnMin, &QAbstractButton::clicked, this, [this] { showMinimized(); });
  connect(btnMax, &QAbstractButton::clicked, this, [this] { Maximize(); });
  connect(btnRestore, &QAbstractButton::clicked, this, [this] { Restore(); });
  connect(btnCloseZiv, &QAbstractButton::clicked, this, [this] { close(); });
  connect(btnHelp, &QAbstractButton::clicked, this, [this] { btnHelpClick(); });

  setMinimumSize(MinimumClientSize());
  resize(DesignClientSize());
  // Centred on the work area of the screen the window opens on.
  const QRect work = WorkAreaOf(this);
  move(work.center() - QPoint(width() / 2, height() / 2));
  ApplyLayout();
  UpdateRoundedOutline();
}

TMainForm::~TMainForm() {
  try {
    Config().Save(true);
  } catch (const std::exception& error) {
    framvex::MsgOut(std::string("Settings not saved: ") + error.what());
  }
  FInstallTrack.reset();
  FProj.reset();
}

bool TMainForm::GetResizeBorders(TResizeBorders& borders) {
  borders = TResizeBorders{8, 8, 4, 8, 16, 16, 16, 16, 16, 16, 16, 16};
  return true;
}

void TMainForm::LayoutLargeFonts() {
  FLargeFonts = true;
  ApplyLayout();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  TMainFormBase::resizeEvent(event);
  ApplyLayout();
  UpdateRoundedOutline();
}

void TMainForm::showEvent(QShowEvent* event) {
  TMainFormBase::showEvent(event);
  if (!FInstallTrack && Config().NeedsPartnerCheck()) {
    FInstallTrack = std::make_unique<TInstallTrackThread>(Config());
    FInstallTrack->Start();
  }
}

void TMainForm::changeEvent(QEvent* event) {
  TMainFormBase::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) && !FMaximized) {
    // The window manager maximised us (a keyboard shortcut, a panel): keep to our work area.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    Maximize();
  }
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  // The main window is no dialog: Esc and Enter must not end it.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  TMainFormBase::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lvTask && event->type() == QEvent::KeyPress) {
    bool handled = false;
    Guarded([&] { handled = TaskListKeyDown(static_cast<QKeyEvent*>(event)); });
    return handled;
  }
  if ((watched == pnlLeft || watched == pnlRight || watched == Splitter1) && event->type() == QEvent::Resize) {
    update();
    if (watched == pnlLeft) {
      const int lw = pnlLeft->width();
      ProgressBar1->setGeometry(128, 7, std::max(lw - 128 - 49, 40), 16);
      lblProgress->move(lw - 38, 7);
    }
    if (watched == pnlRight) pnlPreview->setGeometry(0, 24, pnlRight->width(), std::max(pnlRight->height() - 24 - 48, 0));
  }
  return TMainFormBase::eventFilter(watched, event);
}

bool TMainForm::InTitleDragArea(const QPoint& clientPos) const {
  return clientPos.y() >= 0 && clientPos.y() <= kTitleGrip && clientPos.y() < kTitleHeight;
}

void TMainForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !FMaximized && windowHandle()) {
    const QPoint pos = event->position().toPoint();
    TResizeBorders borders;
    if (GetResizeBorders(borders)) {
      if (const Qt::Edges edges = ResizeEdgesAt(pos, size(), borders)) {
        windowHandle()->startSystemResize(edges);
        return;
      }
    }
    if (InTitleDragArea(pos)) {
      windowHandle()->startSystemMove();
      return;
    }
  }
  TMainFormBase::mousePressEvent(event);
}

void TMainForm::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && InTitleDragArea(event->position().toPoint())) {
    ToggleMaximized();
    return;
  }
  TMainFormBase::mouseDoubleClickEvent(event);
}

void TMainForm::ToggleMaximized() {
  if (FMaximized)
    Restore();
  else
    Maximize();
}

void TMainForm::Maximize() {
  if (FMaximized) return;
  FNormalGeometry = geometry();
  FMaximized = true;
  setGeometry(WorkAreaOf(this));
  btnMax->hide();
  btnRestore->show();
  btnRestore->raise();
  UpdateRoundedOutline();
}

void TMainForm::Restore() {
  if (!FMaximized) return;
  FMaximized = false;
  if (FNormalGeometry.isValid()) setGeometry(FNormalGeometry);
  btnRestore->hide();
  btnMax->show();
  btnMax->raise();
  UpdateRoundedOutline();
}

void TMainForm::btnHelpClick() {
  // Opens with its top edge 4 pixels above the button's bottom edge.
  pmHelp->popup(btnHelp->mapToGlobal(QPoint(0, btnHelp->height() - 4)));
}

void TMainForm::pmiHelpClick() { OpenUrl(App().HelpUrl()); }

void TMainForm::pmiSupportClick() { OpenUrl(App().SupportUrl()); }

void TMainForm::acLocateLogExecute() { OpenDir(TApp::AppDataDir()); }

void TMainForm::About1Click() {
  if (UIApp()) UIApp()->ShowAbout();
}

void TMainForm::LoadPreview(TGSTask*) {}

void TMainForm::ClearPreview() {}

}  // namespace tolbex
