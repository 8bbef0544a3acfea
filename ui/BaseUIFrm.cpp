/*
 * Gives a window its own drawn frame, title bar and OK and Cancel buttons. The constructor sets up
 * these three groups on a window of design size and hands them to FAnchors, which keeps their
 * distances to the edges when the size changes. Mouse and key events arrive through the
 * application-wide filter that TBaseForm installs: Esc is taken first, then edge resizing, then
 * dragging and double clicks on the title. The rounded shape depends on the window's size, so it
 * is made anew after creation, on a resize and on show.
 */
#include "BaseUIFrm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "SkinArt.h"

namespace tolbex {

namespace {

constexpr TFrameMetrics kFrame{};  // the edge pictures' sizes

}  // namespace

TBaseUIForm::TBaseUIForm(QWidget* parent)
    : TBaseForm(parent),
      imgTop(this),
      imgLeft(this),
      imgRight(this),
      imgBottom(this),
      imgTopLeft(this),
      imgTopRight(this),
      imgBottomLeft(this),
      imgBottomRight(this),
      imgIco(this),
      lblCaption(this),
      btnMin(this, TButtonArt::TitleMin),
      btnMax(this, TButtonArt::TitleMax),
      btnCloseZiv(this, TButtonArt::TitleClose),
      btnOkZiv(this),
      btnCancelZiv(this),
      btnRestore(this, TButtonArt::TitleRestore) {
  // Virtual calls do not reach a derived class during construction, so this is not the derived
  // form's name; such a form sets its own afterwards, as TAboutForm does.
  setObjectName(QString::fromStdString(ClassName()));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  SetFormTextColours(colours, Qt::black);
  setPalette(colours);
  setAutoFillBackground(false);
  resize(kDesignWidth, kDesignHeight);
  setMinimumSize(kMinWidth, kMinHeight);

  SetUpFrame();
  SetUpTitle();
  SetUpButtons();
}

// Places the eight pieces for a 500 by 400 window, for instance the bottom right corner at 478 +
// 22 = 500 and 376 + 24 = 400. Edges are anchored at both ends and stretch along the window, while
// corners hold on to two adjoining sides and keep their size.
void TBaseUIForm::SetUpFrame() {
  struct TPiece {
    TImage* Image;
    const char* Name;
    QRect Bounds;
    TAnchors Anchors;
    bool AutoSize;
  };
  const TPiece pieces[] = {
      {&imgTop, "imgTop", {0, 0, 500, 32}, akLeft | akTop | akRight, false},
      {&imgLeft, "imgLeft", {0, 0, 11, 400}, akLeft | akTop | akBottom, false},
      {&imgRight, "imgRight", {489, 0, 11, 400}, akTop | akRight | akBottom, false},
      {&imgBottom, "imgBottom", {0, 388, 500, 12}, akLeft | akRight | akBottom, false},
      {&imgTopLeft, "imgTopLeft", {0, 0, 23, 34}, akLeft | akTop, true},
      {&imgTopRight, "imgTopRight", {476, 0, 24, 34}, akTop | akRight, true},
      {&imgBottomLeft, "imgBottomLeft", {0, 376, 23, 24}, akLeft | akBottom, true},
      {&imgBottomRight, "imgBottomRight", {478, 376, 22, 24}, akRight | akBottom, true},
  };
  for (const TPiece& piece : pieces) {
    TImage* image = piece.Image;
    image->setObjectName(QLatin1String(piece.Name));
    image->setGeometry(piece.Bounds);
    image->SetStretch(true);
    // Each piece shows its part of one frame drawing, so the pieces meet without seams at any
    // size; a skin picture loaded into a piece replaces just that piece.
    image->SetDrawing(
        [this, image](QPainter& painter, const QRectF&) {
          // Moves the origin from the piece to the window: for the piece at (478, 376), that
          // window point lands on the piece's (0, 0), so the whole frame can be drawn and just
          // this part shows.
          painter.translate(-image->pos());
          PaintWindowFrame(painter, size(), kFrame, kCornerEllipse);
        },
        piece.Bounds.size());
    image->SetAutoSize(piece.AutoSize);
    FAnchors.Anchor(image, piece.Anchors);
  }
}

void TBaseUIForm::SetUpTitle() {
  imgIco.setObjectName(QStringLiteral("imgIco"));
  imgIco.setGeometry(15, 8, 16, 16);
  imgIco.SetDrawing([](QPainter& painter, const QRectF& rect) { PaintAppIcon(painter, rect); }, {16, 16});
  imgIco.SetAutoSize(true);
  // Presses on the icon go to the title strip beneath it and so count as presses on the title.
  imgIco.setAttribute(Qt::WA_TransparentForMouseEvents);
  FAnchors.Anchor(&imgIco, akLeft | akTop);

  lblCaption.setObjectName(QStringLiteral("lblCaption"));
  QFont captionFont = font();
  captionFont.setBold(true);
  captionFont.setPixelSize(13);
  lblCaption.setFont(captionFont);
  QPalette black = lblCaption.palette();
  black.setColor(QPalette::WindowText, Qt::black);
  lblCaption.setPalette(black);
  lblCaption.setAttribute(Qt::WA_TranslucentBackground);
  lblCaption.setGeometry(41, 8, 60, 16);
  FAnchors.Anchor(&lblCaption, akLeft | akTop);

  struct TTitleButton {
    TzvoButton* Button;
    const char* Name;
    int Left;
    bool Visible;
  };
  // Maximise and restore share x = 447. Only the close button starts visible; a window that offers
  // the others has to show them.
  const TTitleButton buttons[] = {
      {&btnMin, "btnMin", 427, false},
      {&btnMax, "btnMax", 447, false},
      {&btnCloseZiv, "btnCloseZiv", 467, true},
      {&btnRestore, "btnRestore", 447, false},
  };
  for (const TTitleButton& b : buttons) {
    b.Button->setObjectName(QLatin1String(b.Name));
    b.Button->setGeometry(b.Left, 8, 17, 17);
    b.Button->setVisible(b.Visible);
    FAnchors.Anchor(b.Button, akTop | akRight);
  }
  // Pictures without captions: each is named for what it does, not only given a tip.
  const std::pair<TzvoButton*, QString> actions[] = {
      {&btnMin, tr("Minimize")}, {&btnMax, tr("Maximize")}, {&btnRestore, tr("Restore")}, {&btnCloseZiv, tr("Close")}};
  for (const auto& [button, action] : actions) {
    button->setAccessibleName(action);
    button->setToolTip(action);
  }
  connect(&btnMin, &TzvoButton::clicked, this, [this] { btnMinClick(); });
  connect(&btnMax, &TzvoButton::clicked, this, [this] { btnMaxClick(); });
  connect(&btnRestore, &TzvoButton::clicked, this, [this] { btnRestoreClick(); });
  connect(&btnCloseZiv, &TzvoButton::clicked, this, [this] { btnCloseZivClick(); });
}

// In a 500 by 400 window Cancel ends 500 - (406 + 71) = 23 pixels from the right edge and 400 -
// (356 + 23) = 21 from the bottom, distances the anchors keep.
void TBaseUIForm::SetUpButtons() {
  btnOkZiv.setObjectName(QStringLiteral("btnOkZiv"));
  btnOkZiv.SetCaption(tr("OK"));
  btnOkZiv.setGeometry(318, 356, 71, 23);
  FAnchors.Anchor(&btnOkZiv, akRight | akBottom);
  btnCancelZiv.setObjectName(QStringLiteral("btnCancelZiv"));
  btnCancelZiv.SetCaption(tr("Cancel"));
  btnCancelZiv.setGeometry(406, 356, 71, 23);
  FAnchors.Anchor(&btnCancelZiv, akRight | akBottom);
  connect(&btnOkZiv, &TzvoButton::clicked, this, [this] { btnOkZivClick(); });
  connect(&btnCancelZiv, &TzvoButton::clicked, this, [this] { btnCancelZivClick(); });
}

void TBaseUIForm::FormCreate() {
  if (IsFormCreated()) return;
  TBaseForm::FormCreate();
  MakeRoundRectForm(this, kCornerEllipse);
}

void TBaseUIForm::ApplyLanguage() {
  TBaseForm::ApplyLanguage();
  // Without a loaded table the captions from SetUpButtons stay.
  if (!IsLanguageActive()) return;
  btnOkZiv.SetCaption(TranslateText("CUI_TBaseUI3Form_btnOkZiv"));
  btnCancelZiv.SetCaption(TranslateText("CUI_TBaseUI3Form_btnCancelZiv"));
}

void TBaseUIForm::LayoutLargeFonts() {
  TBaseForm::LayoutLargeFonts();
  LayoutFrameImages(&imgLeft, &imgRight, &imgTop, &imgBottom, &imgTopLeft, &imgTopRight, &imgBottomLeft,
                    &imgBottomRight);
  imgIco.move(15, imgIco.y());
  for (QWidget* item : std::initializer_list<QWidget*>{&imgIco, &lblCaption, &btnMin, &btnMax, &btnCloseZiv})
    item->move(item->x(), 8);
  // The moves above changed the positions, and without new distances the next Apply would put
  // these controls back.
  for (QWidget* item : std::initializer_list<QWidget*>{&imgLeft, &imgRight, &imgTop, &imgBottom, &imgTopLeft,
                                                       &imgTopRight, &imgBottomLeft, &imgBottomRight, &imgIco,
                                                       &lblCaption, &btnMin, &btnMax, &btnCloseZiv})
    FAnchors.Rebase(item);
}

void TBaseUIForm::SetCaption(const QString& caption) {
  lblCaption.setText(caption);
  lblCaption.adjustSize();
  lblCaption.resize(lblCaption.width(), qMax(16, lblCaption.height()));
  // The caption's width has changed with its text, so its recorded bounds are out of date.
  FAnchors.Rebase(&lblCaption);
  setWindowTitle(caption);
}

void TBaseUIForm::SetDesignClientSize(int width, int height) {
  // A minimum larger than the wanted size would stop the resize. It stays at zero, so the caller
  // sets its own limit afterwards.
  setMinimumSize(0, 0);
  resize(width, height);
  // Moves the frame and buttons to the new edges first; the loop then makes these positions the
  // new starting point for the window's direct children.
  FAnchors.Apply(QSize(width, height));
  const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) FAnchors.Rebase(child);
}

void TBaseUIForm::SetDesignBounds(QWidget* control, int left, int top, int width, int height, TAnchors anchors) {
  control->setGeometry(left, top, width, height);
  FAnchors.Anchor(control, anchors);
}

void TBaseUIForm::btnOkZivClick() { done(mrOk); }
void TBaseUIForm::btnCancelZivClick() { done(mrCancel); }
// Closing a visible dialog makes Qt call reject(), so this button and Esc end with mrCancel just
// as Cancel does.
void TBaseUIForm::btnCloseZivClick() { close(); }
void TBaseUIForm::btnMinClick() { showMinimized(); }

void TBaseUIForm::btnMaxClick() {
  Maximise();
  SyncMaxButtons();
}

void TBaseUIForm::btnRestoreClick() {
  Restore();
  SyncMaxButtons();
}

void TBaseUIForm::imgTopDblClick(int y) {
  // isHidden() is about the button's own setting, while isVisible() would also be false as long as
  // the window is not shown. With both hidden the window does not offer maximising, and a double
  // click does nothing.
  if (btnMax.isHidden() && btnRestore.isHidden()) return;
  if (!IsTitleDragPoint(y)) return;
  if (IsMaximised())
    btnRestoreClick();
  else
    btnMaxClick();
}

void TBaseUIForm::SyncMaxButtons() {
  // The two share one place; only the one that applies is shown, when maximising is offered.
  const bool offered = !btnMax.isHidden() || !btnRestore.isHidden();
  if (!offered) return;
  // Exactly one of the two stays unhidden, which is how the next call still sees that maximising
  // is offered.
  btnMax.setVisible(!IsMaximised());
  btnRestore.setVisible(IsMaximised());
  (IsMaximised() ? btnRestore : btnMax).raise();
}

bool TBaseUIForm::IsTitleStrip(QObject* object) const {
  return object == &imgTop || object == &imgTopLeft || object == &imgTopRight;
}

bool TBaseUIForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // An open drop-down list is a window of its own, so Esc pressed there is not taken here.
  if (type == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
    auto* key = static_cast<QKeyEvent*>(event);
    const auto held = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_Escape && held == Qt::NoModifier) {
      close();
      return true;
    }
  }
  const bool strip = IsTitleStrip(watched);
  if ((strip || watched == &lblCaption) && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int y = qRound(mouse->position().y());
    if (TBaseForm::eventFilter(watched, event)) return true;  // an edge resize comes first
    if (type == QEvent::MouseButtonDblClick) {
      imgTopDblClick(y);
      return true;
    }
    // The strips lie at the window's top, so their y is the window's own and IsTitleDragPoint can
    // judge it; the caption label can be dragged at any height. A maximised window does not move.
    if (mouse->button() == Qt::LeftButton && (!strip || IsTitleDragPoint(y)) && !IsMaximised()) {
      if (QWindow* handle = windowHandle()) handle->startSystemMove();
      return true;
    }
  }
  return TBaseForm::eventFilter(watched, event);
}

// Goes past QDialog, whose handler would click the default button on Enter.
void TBaseUIForm::keyPressEvent(QKeyEvent* event) {
  // Enter has no special meaning here, and Esc is handled before any control sees it.
  QWidget::keyPressEvent(event);
}

void TBaseUIForm::resizeEvent(QResizeEvent* event) {
  TBaseForm::resizeEvent(event);
  if (IsFormCreated()) MakeRoundRectForm(this, kCornerEllipse);
}

void TBaseUIForm::showEvent(QShowEvent* event) {
  // A resize made while hidden has not reached the controls yet, so they are placed before the
  // window appears.
  FAnchors.Apply(size());
  TBaseForm::showEvent(event);
  MakeRoundRectForm(this, kCornerEllipse);
}

void TBaseUIForm::changeEvent(QEvent* event) {
  TBaseForm::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) SyncMaxButtons();
}

void TBaseUIForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

// Ends with mrCancel, 2, where QDialog's own reject() would give Rejected, 0; exec() returns this
// value.
void TBaseUIForm::reject() { done(mrCancel); }

}  // namespace tolbex
