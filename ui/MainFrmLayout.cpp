// The main window's controls and where they sit: pixels of a 96 DPI screen, the strip along
// the bottom anchored to the left or right and bottom edges.
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "ChoiceLists.h"
#include "DesignLayout.h"
#include "FormatCombo.h"
#include "CheckAllBox.h"
#include "MainFrm.h"
#include "MainFrmArt.h"
#include "TaskListView.h"

namespace tolbex {

namespace {

const QColor kWindowColour(16, 49, 104);

// Vertical centring is added to whatever horizontal alignment the caller asks for, so a label
// given the height of its neighbour lines up with that control's text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

// Filling an empty combo makes its first item current, so the order of the items also sets the
// starting value: 100 for cbQuality, 12 for cbFPS.
QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items, bool editable) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->setEditable(editable);
  combo->addItems(items);
  return combo;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// A right-aligned label keeps its right edge where the design put it, whatever its text; the
// strip's labels are centred on the height of the control they name.
void PlaceRightAligned(QLabel* label, int right, const QWidget* beside) {
  // The neighbour must have its geometry already, since its top and height are copied. With right
  // = 65 and a text 40 wide the label spans 25 to 65. The width is measured now, so a new text or
  // font needs another layout pass.
  const int width = label->sizeHint().width();
  label->setGeometry(right - width, beside->y(), width, beside->height());
}

void PlaceLabel(QLabel* label, int left, const QWidget* beside) {
  label->setGeometry(left, beside->y(), label->sizeHint().width(), beside->height());
}

// Changes one role in a copy of the widget's palette and sets it back, which leaves the other
// colours as they were.
void WhiteText(QWidget* widget) {
  QPalette colours = widget->palette();
  colours.setColor(QPalette::WindowText, Qt::white);
  widget->setPalette(colours);
}

}  // namespace

void TMainForm::CreateFrame() {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kWindowColour);
  setPalette(colours);
  setAutoFillBackground(false);

  imgLogo = new QLabel(this);
  imgLogo->setObjectName(QStringLiteral("imgLogo"));
  imgLogo->setPixmap(ProgramLogo().pixmap(QSize(16, 16), devicePixelRatioF()));
  imgLogo->setGeometry(16, 9, 16, 16);
  imgLogo->setAttribute(Qt::WA_TransparentForMouseEvents);

  lblTitle = new QLabel(this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont titleFont = font();
  titleFont.setPointSize(9);
  titleFont.setBold(true);
  lblTitle->setFont(titleFont);
  QPalette titleColours = lblTitle->palette();
  titleColours.setColor(QPalette::WindowText, Qt::black);
  lblTitle->setPalette(titleColours);
  // The title strip's mouse handling is the window's.
  lblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);

  btnMin = MakeTitleButton(this, "btnMin", tbMinimize, tr("Minimize"));
  btnMax = MakeTitleButton(this, "btnMax", tbMaximize, tr("Maximize"));
  btnRestore = MakeTitleButton(this, "btnRestore", tbRestore, tr("Restore"));
  btnCloseZiv = MakeTitleButton(this, "btnCloseZiv", tbClose, tr("Close"));
  btnHelp = MakeTextButton(this, "btnHelp", tr("Help"));
  CreateHelpMenu();
}

void TMainForm::CreateToolbar() {
  btnAdd = MakeToolButton(this, "btnAdd", tr("Add"), tgAdd);
  btnRemove = MakeToolButton(this, "btnRemove", tr("Remove"), tgRemove);
  btnRemoveAll = MakeToolButton(this, "btnRemoveAll", tr("Remove all"), tgRemoveAll);
  btnUp = MakeToolButton(this, "btnUp", tr("Move up"), tgUp);
  btnDown = MakeToolButton(this, "btnDown", tr("Move down"), tgDown);
  imgSeparator = MakeSeparator(this, "imgSeparator");
  btnOption = MakeToolButton(this, "btnOption", tr("Options"), tgOptions);
}

void TMainForm::CreateClientArea() {
  pnlClient = new QWidget(this);
  pnlClient->setObjectName(QStringLiteral("pnlClient"));
  auto* clientLayout = new QVBoxLayout(pnlClient);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Horizontal, pnlClient);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(8);
  Splitter1->setChildrenCollapsible(false);
  clientLayout->addWidget(Splitter1);

  pnlLeft = new QWidget(Splitter1);
  pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
  pnlLeft->setMinimumWidth(200);
  auto* leftLayout = new QVBoxLayout(pnlLeft);
  // The list sits 4 pixels below the pane's top and 3 left of its right edge, in a thin
  // frame that the pane's background draws.
  leftLayout->setContentsMargins(0, 4, 3, 0);
  leftLayout->setSpacing(4);
  lvTask = new TTaskListView(pnlLeft);
  leftLayout->addWidget(lvTask, 1);
  CreateTaskBar(*leftLayout);

  pnlRight = new QWidget(Splitter1);
  pnlRight->setObjectName(QStringLiteral("pnlRight"));

  Splitter1->addWidget(pnlLeft);
  Splitter1->addWidget(pnlRight);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({507, 856 - 507 - 8});
  pnlLeft->installEventFilter(this);
  pnlRight->installEventFilter(this);
  Splitter1->installEventFilter(this);
}

void TMainForm::CreateTaskBar(QVBoxLayout& paneLayout) {
  Panel3 = new QWidget(pnlLeft);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setFixedHeight(27);
  paneLayout.addWidget(Panel3);
  cbxCheck = new TCheckAllBox(tr("&Check / Uncheck all"), Panel3);
  cbxCheck->setObjectName(QStringLiteral("cbxCheck"));
  cbxCheck->setChecked(true);
  WhiteText(cbxCheck);
  {
    // The style draws the focus frame in the highlight colour: the default blue is lost on
    // the pane's own dark blue.
    QPalette colours = cbxCheck->palette();
    colours.setColor(QPalette::Highlight, Qt::white);
    cbxCheck->setPalette(colours);
  }
  cbxCheck->move(4, 6);
  cbxCheck->adjustSize();
  ProgressBar1 = new QProgressBar(Panel3);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->hide();
  ProgressBar1->setAccessibleName(tr("Conversion progress"));
  lblProgress = MakeLabel(Panel3, "lblProgress", QString());
  WhiteText(lblProgress);
  lblProgress->hide();
}

void TMainForm::CreateSettingsStrip() {
  lblOutput = MakeLabel(this, "lblOutput", tr("&Output"), Qt::AlignRight);
  edtOutput = new QLineEdit(this);
  edtOutput->setObjectName(QStringLiteral("edtOutput"));
  lblOutput->setBuddy(edtOutput);
  QAction* browse = edtOutput->addAction(FolderGlyph(), QLineEdit::TrailingPosition);
  browse->setObjectName(QStringLiteral("edtOutputButton"));
  browse->setToolTip(tr("Select output directory"));
  // The edit shows the action as a button of its own, named by the tip it has no room for.
  for (QToolButton* button : edtOutput->findChildren<QToolButton*>()) button->setAccessibleName(browse->toolTip());
  connect(browse, &QAction::triggered, this, [this] { edtOutputButtonClick(); });
  btnTarget = MakeTextButton(this, "btnTarget", tr("Find target"));

  lblSWFTitle = MakeLabel(this, "lblSWFTitle", tr("&Title"), Qt::AlignRight);
  edtTitle = new QLineEdit(this);
  edtTitle->setObjectName(QStringLiteral("edtTitle"));
  lblSWFTitle->setBuddy(edtTitle);
  // A title longer than the box is shown whole when the pointer rests on it.
  edtTitle->installEventFilter(this);
  lblExt = MakeLabel(this, "lblExt", QString());
  cbxUseInput = MakeCheckBox(this, "cbxUseInput", tr("&Use input path"));
  btnTaskInfo = MakeTextButton(this, "btnTaskInfo", tr("More info..."));

  lblSWFSize = MakeLabel(this, "lblSWFSize", tr("&Format"), Qt::AlignRight);
  cbVF = new TFormatCombo(this);
  lblSWFSize->setBuddy(cbVF);
  lblImageFormat = MakeLabel(this, "lblImageFormat", tr("&Image"), Qt::AlignRight);
  cbFormat = MakeCombo(this, "cbFormat", ImageFormatChoices(), false);
  lblImageFormat->setBuddy(cbFormat);
  lblQuality = MakeLabel(this, "lblQuality", tr("&Quality"));
  cbQuality = MakeCombo(this, "cbQuality", ImageQualityChoices(), true);
  lblQuality->setBuddy(cbQuality);
  design::NameInnerEdit(*cbQuality, lblQuality->text());
  // Kept for the frame rate a run reads back; this edition does not show it.
  lblSize = MakeLabel(this, "lblSize", tr("Size"));
  lblFPS = MakeLabel(this, "lblFPS", tr("FPS"));
  cbFPS = MakeCombo(this, "cbFPS", {QStringLiteral("12"), QStringLiteral("24"), QStringLiteral("25"), QStringLiteral("30")},
                    true);
  lblFPS->setBuddy(cbFPS);
  design::NameInnerEdit(*cbFPS, lblFPS->text());
}

void TMainForm::CreateRunControls() {
  cbxBatch = MakeCheckBox(this, "cbxBatch", tr("&Batch extract"));
  btnExtract = MakeTextButton(this, "btnExtract", tr("Extract image serial"));
  btnConvert = MakeRunButton(this, "btnConvert", rbConvert, tr("Convert"));
  btnCancel = MakeRunButton(this, "btnCancel", rbCancel, tr("Cancel"));
  btnCancel->hide();
}

void TMainForm::CreateHelpMenu() {
  pmHelp = new QMenu(this);
  pmHelp->setObjectName(QStringLiteral("pmHelp"));
  pmHelp->setStyleSheet(HelpMenuStyle());
  pmHelp->setFont(font());
  auto add = [this](const char* name, const QString& caption, void (TMainForm::*handler)()) {
    QAction* action = pmHelp->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // After the menu has closed: an entry that opens a dialog must not hold up whoever chose it
    // (an assistive technology's action call waits for it to return).
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); }, Qt::QueuedConnection);
  };
  add("pmiHelp", tr("Help Content"), &TMainForm::pmiHelpClick);
  add("pmiSupport", tr("Support Center"), &TMainForm::pmiSupportClick);
  pmHelp->addSeparator()->setObjectName(QStringLiteral("N1"));
  add("Locatelogfile1", tr("Locate log file"), &TMainForm::acLocateLogExecute);
  add("Option1", tr("Options..."), &TMainForm::acOptionExecute);
  add("About1", tr("About..."), &TMainForm::About1Click);
  connect(pmHelp, &QMenu::aboutToShow, this, [this] { UpdateHelpMenu(); });
  UpdateHelpMenu();
}

// Places the controls from the window's current size, so it can be repeated after each resize. The
// frame, toolbar, client area, settings strip and run controls must exist first, because their
// pointers are used unchecked.
void TMainForm::ApplyLayout() {
  const int cw = width();
  const int ch = height();
  lblTitle->setGeometry(41, 9, std::max(lblTitle->sizeHint().width(), 100), 16);
  btnMin->setGeometry(cw - 73, 8, 17, 17);
  btnMax->setGeometry(cw - 53, 8, 17, 17);
  // Maximize and Restore lie on the same spot, so just one of them should be visible at a time.
  btnRestore->setGeometry(btnMax->geometry());
  btnCloseZiv->setGeometry(cw - 33, 8, 17, 17);
  btnHelp->setGeometry(cw - 73, 37, 55, 23);

  const int toolLefts[] = {22, 70, 118, 166, 214};
  QAbstractButton* tools[] = {btnAdd, btnRemove, btnRemoveAll, btnUp, btnDown};
  // The buttons are 40 wide and 48 apart, which leaves gaps of 8; the last ends at 254, 8 before
  // the separator.
  for (int i = 0; i < 5; ++i) tools[i]->setGeometry(toolLefts[i], 31, 40, 35);
  imgSeparator->setGeometry(262, 28, 2, 40);
  btnOption->setGeometry(270, 31, 40, 35);

  // Leaves 10 pixels at the right and 125 below for the settings strip: in a window 600 high the
  // area runs from 74 to 475, and the output box starts at 497.
  pnlClient->setGeometry(14, 74, cw - 24, ch - 199);
  LayoutSettingsStrip();
  // The background is drawn around the task pane, so moving the pane calls for a repaint of the
  // window.
  update();
}

void TMainForm::LayoutSettingsStrip() {
  const int ch = height();
  const int cw = width();
  // Other screens than 96 DPI get wider fields for their larger fonts.
  const bool large = FLargeFonts;
  const int textButtonWidth = large ? 88 : 71;

  edtOutput->setGeometry(73, ch - 103, 265, 22);
  PlaceRightAligned(lblOutput, 65, edtOutput);
  btnTarget->setGeometry(345, ch - 104, textButtonWidth, 23);

  // The title box takes the room up to the check box that the extension (".avi") after it
  // leaves, so that common titles show whole.
  edtTitle->setGeometry(72, ch - 74, 134, 22);
  PlaceRightAligned(lblSWFTitle, 65, edtTitle);
  lblExt->setGeometry(210, edtTitle->y(), 238 - 210 - 4, edtTitle->height());
  cbxUseInput->setGeometry(238, ch - 68, std::max(97, cbxUseInput->sizeHint().width()), 17);
  btnTaskInfo->setGeometry(345, ch - 73, textButtonWidth, 23);

  const int rowTop = ch - 36;
  cbVF->setGeometry(72, rowTop - 3, large ? 293 : 234, 24);
  PlaceRightAligned(lblSWFSize, 65, cbVF);
  // Not narrower on other screens: "Bitmap" needs the whole box.
  cbFormat->setGeometry(large ? 425 : 347, rowTop - 2, 61, 22);
  PlaceRightAligned(lblImageFormat, large ? 421 : 343, cbFormat);
  cbQuality->setGeometry(large ? 545 : 452, rowTop - 2, large ? 51 : 47, 22);
  PlaceLabel(lblQuality, large ? 496 : 416, cbQuality);
  // A longer word than "Quality" (another language) moves the box, and what follows it, along.
  const int qualityLeft = cbQuality->x();
  cbQuality->move(std::max(qualityLeft, lblQuality->geometry().right() + 2), cbQuality->y());
  const int qualityShift = cbQuality->x() - qualityLeft;
  cbFPS->setGeometry(72, rowTop - 2, 61, 22);
  PlaceLabel(lblSize, 17, cbFPS);
  PlaceLabel(lblFPS, 17, cbFPS);

  const int batchShift = large ? 22 : 0;
  const int batchLeft = 511 + batchShift + qualityShift;
  btnExtract->setGeometry(batchLeft, rowTop - 3, large ? 139 : 105, 23);
  cbxBatch->setGeometry(batchLeft, rowTop - 3 - 21, std::max(97, cbxBatch->sizeHint().width()), 17);
  btnConvert->setGeometry(cw - 180, ch - 80, 122, 52);
  btnCancel->setGeometry(btnConvert->geometry());
}

void TMainForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The pane's geometry is relative to the splitter, which fills pnlClient from its corner, so
  // adding the position of pnlClient gives window coordinates. A margin in that layout or another
  // nested parent would shift the drawn frame away from the list.
  PaintMainFrame(painter, rect(), pnlLeft->geometry().translated(pnlClient->pos()));
}

}  // namespace tolbex
