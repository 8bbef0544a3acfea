// The main window as a whole: creation and destruction, the title bar (drag, maximise onto the
// work area, minimise, close), resize borders, the rounded outline and the Help menu.
#include "MainFrm.h"

#include <iostream>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

#include "GSApp.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "GSUIApp.h"
#include "DesktopShell.h"
#include "InstallTrack.h"
#include "MainFrmArt.h"
#include "MsgBox.h"
#include "MsgBoxHook.h"
#include "ProgramIcon.h"
#include "RunMessageTarget.h"
#include "TaskListView.h"
#include "UIUtils.h"
#include "util/Log.h"

namespace tolbex {

TMainForm::TMainForm(QWidget* parent) : TBaseForm(parent) {
  setObjectName(QStringLiteral("MainForm"));
  const QString title = QString::fromStdString(TApp::AppTitle());
  setWindowTitle(title);
  setWindowIcon(ProgramIcon());
  CreateFrame();
  CreateToolbar();
  CreateClientArea();
  CreateSettingsStrip();
  CreateRunControls();

  lblTitle->setText(title);
  btnRestore->hide();

  FProj = std::make_unique<TGSProj>();
  FillFormatBox();
  lblSize->hide();
  lblFPS->hide();
  cbFPS->hide();
  ShowTaskSettings(nullptr);

  ConnectTaskList();
  ConnectSettings();
  ConnectRunControls();
  CreatePreviewHost();
  ConnectKeys();
  connect(btnMin, &QAbstractButton::clicked, this, [this] { showMinimized(); });
  connect(btnMax, &QAbstractButton::clicked, this, [this] { btnMaxClick(); });
  connect(btnRestore, &QAbstractButton::clicked, this, [this] { btnRestoreClick(); });
  connect(btnCloseZiv, &QAbstractButton::clicked, this, [this] { close(); });
  connect(btnHelp, &QAbstractButton::clicked, this, [this] { btnHelpClick(); });

  setMinimumSize(MinimumClientSize());
  resize(DesignClientSize());
  // Centred on the work area of the screen the window opens on.
  const QRect work = GetWorkArea();
  move(work.center() - QPoint(width() / 2, height() / 2));
  ApplyLayout();
  MakeRoundRectForm(this, 48);
  SetMainWindow(this);
}

TMainForm::~TMainForm() {
  // The controls go after this body, and an edit that loses the focus then still says its edit
  // ended: none of their signals may reach the window any more.
  for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
  if (!FSettingsSaved) {
    try {
      // A command-line run (one of many on a farm, perhaps) that changed no setting leaves the
      // file alone.
      if (!FCmdLineRun || Config().ChangedSinceLoad()) Config().Save(true);
    } catch (const std::exception& error) {
      framvex::MsgOut(std::string("Settings not saved: ") + error.what());
    }
  }
  FInstallTrack.reset();
  // Freeing the project waits for its worker while serving the event loop: no message of the
  // run may reach this half-destroyed window meanwhile.
  if (FRunTarget) FRunTarget->Detach();
  FProj.reset();
}

void TMainForm::SaveSettingsAtClose(bool inBox) {
  if (FSettingsSaved) return;
  FSettingsSaved = true;
  try {
    Config().Save(true);
  } catch (const std::exception& error) {
    // The log keeps its English line; the user reads it in the window's language.
    framvex::MsgOut(std::string("Settings not saved: ") + error.what());
    const std::string text = tr("Settings not saved: %1").arg(QString::fromUtf8(error.what())).toStdString();
    if (inBox) MsgBox(text, mbOK, 3, 1);
    else std::cerr << "tolbex: " << text << std::endl;
  }
}

void TMainForm::CloseForSignal() {
  CancelRun();
  SaveSettingsAtClose(false);
  hide();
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
  TBaseForm::resizeEvent(event);
  ApplyLayout();
  MakeRoundRectForm(this, 48);
}

void TMainForm::showEvent(QShowEvent* event) {
  TBaseForm::showEvent(event);
  if (!FInstallTrack && Config().NeedsPartnerCheck()) {
    FInstallTrack = std::make_unique<TInstallTrackThread>(Config());
    FInstallTrack->Start();
  }
}

void TMainForm::changeEvent(QEvent* event) {
  TBaseForm::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) && !IsMaximised()) {
    // The window manager maximised the window (a shortcut, a panel): the work area rule and
    // the title buttons follow.
    btnMaxClick();
  }
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  // The main window is no dialog: Esc and Enter must not end it.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  TBaseForm::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lvTask && event->type() == QEvent::KeyPress) {
    bool handled = false;
    Guarded([&] { handled = TaskListKeyDown(static_cast<QKeyEvent*>(event)); });
    return handled;
  }
  if (watched == edtTitle && event->type() == QEvent::ToolTip) {
    // Only a title the box cuts gets its whole text as a tip.
    const int frame = edtTitle->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edtTitle);
    const int room = edtTitle->width() - 2 * frame - 4;
    const QString title = edtTitle->text();
    if (edtTitle->fontMetrics().horizontalAdvance(title) > room)
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), title, edtTitle);
    else
      QToolTip::hideText();
    return true;
  }
  if ((watched == pnlLeft || watched == pnlRight || watched == Splitter1) && event->type() == QEvent::Resize) {
    update();
    if (watched == pnlLeft) LayoutRunProgress();
  }
  return TBaseForm::eventFilter(watched, event);
}

bool TMainForm::InTitleDragArea(const QPoint& clientPos) const {
  return clientPos.y() >= 0 && IsTitleDragPoint(clientPos.y());
}

void TMainForm::mousePressEvent(QMouseEvent* event) {
  // Edge resizing is the base's; here the title strip hands a drag to the window system.
  if (event->button() == Qt::LeftButton && !IsMaximised() && InTitleDragArea(event->position().toPoint())) {
    if (QWindow* handle = windowHandle()) handle->startSystemMove();
    return;
  }
  TBaseForm::mousePressEvent(event);
}

void TMainForm::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && InTitleDragArea(event->position().toPoint())) {
    ToggleMaximized();
    return;
  }
  TBaseForm::mouseDoubleClickEvent(event);
}

void TMainForm::ToggleMaximized() {
  if (IsMaximised())
    btnRestoreClick();
  else
    btnMaxClick();
}

void TMainForm::btnMaxClick() {
  Maximise();
  btnMax->hide();
  btnRestore->show();
  btnRestore->raise();
}

void TMainForm::btnRestoreClick() {
  Restore();
  btnRestore->hide();
  btnMax->show();
  btnMax->raise();
}

void TMainForm::btnHelpClick() {
  // Opens with its top edge 4 pixels above the button's bottom edge.
  pmHelp->popup(btnHelp->mapToGlobal(QPoint(0, btnHelp->height() - 4)));
}

void TMainForm::UpdateHelpMenu() {
  // An address may follow the settings at each call; an entry without one has nothing to open.
  const bool app = HasApp();
  pmHelp->findChild<QAction*>(QStringLiteral("pmiHelp"))->setEnabled(app && !App().HelpUrl().empty());
  pmHelp->findChild<QAction*>(QStringLiteral("pmiSupport"))->setEnabled(app && !App().SupportUrl().empty());
}

void TMainForm::pmiHelpClick() { OpenUrlOrTell(App().HelpUrl()); }

void TMainForm::pmiSupportClick() { OpenUrlOrTell(App().SupportUrl()); }

void TMainForm::acLocateLogExecute() { OpenDirOrTell(TApp::AppDataDir()); }

void TMainForm::About1Click() {
  if (UIApp()) UIApp()->ShowAbout();
}

}  // namespace tolbex
