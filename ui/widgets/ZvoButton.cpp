/*
 * Paints a button from optional pictures, or from the drawn skin when none fits, with the caption
 * on top. Each paint takes the look from CurrentState and the pixmap from PictureFor, then draws
 * by kind: push buttons keep the picture's side margins unstretched, other kinds scale it whole.
 * The setters for look and layout just store a value and ask for a repaint, so they can be called
 * in any order.
 */
#include "ZvoButton.h"

#include <QPainter>

namespace tolbex {

TzvoButton::TzvoButton(QWidget* parent, TButtonArt art) : THotButton(parent), FArt(art) {
  // Title buttons take no focus: the keyboard belongs to the window's own controls.
  setFocusPolicy(art == TButtonArt::Push ? Qt::StrongFocus : Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
}

void TzvoButton::AssignBitmap(TButtonPicture which, const QPixmap& picture) {
  // The enum values 0 to 4 are the indexes into the five slots of FPictures, so a new picture kind
  // needs a larger array.
  FPictures[static_cast<size_t>(which)] = picture;
  update();
}

void TzvoButton::SetArt(TButtonArt art) {
  FArt = art;
  // The focus policy has to follow the kind here as in the constructor, or a push button turned
  // into title art would stay in the tab order.
  setFocusPolicy(art == TButtonArt::Push ? Qt::StrongFocus : Qt::NoFocus);
  update();
}

void TzvoButton::SetStayDown(bool on) {
  FStayDown = on;
  update();
}

void TzvoButton::SetTextOffset(int offset) {
  FTextOffset = offset;
  update();
}

void TzvoButton::SetStretchMargins(int left, int right) {
  // A negative margin would give a strip of negative width, so it counts as zero.
  FMarginLeft = qMax(0, left);
  FMarginRight = qMax(0, right);
  update();
}

TButtonState TzvoButton::CurrentState() const {
  const TButtonState state = HoverState();
  // Held down by code, unless switched off or being pressed now.
  if (FStayDown && (state == TButtonState::Up || state == TButtonState::Hot)) return TButtonState::StayDown;
  return state;
}

// Falls back to the Up picture when the state has none of its own, and returns null when Up is
// missing too, which tells paintEvent to draw the skin. StayDown tries Down first, so a set with
// only Up and Down still looks pressed. The pointer refers to a slot in FPictures and is not the
// caller's to free.
const QPixmap* TzvoButton::PictureFor(TButtonState state) const {
  auto pick = [this](TButtonPicture which) -> const QPixmap* {
    return HasBitmap(which) ? &Bitmap(which) : nullptr;
  };
  const QPixmap* picture = nullptr;
  switch (state) {
    case TButtonState::Disabled: picture = pick(TButtonPicture::Disabled); break;
    case TButtonState::Down: picture = pick(TButtonPicture::Down); break;
    case TButtonState::StayDown:
      picture = pick(TButtonPicture::StayDown);
      if (!picture) picture = pick(TButtonPicture::Down);
      break;
    case TButtonState::Hot: picture = pick(TButtonPicture::Hot); break;
    case TButtonState::Up: break;
  }
  return picture ? picture : pick(TButtonPicture::Up);
}

// Draws three strips side by side, and only the middle one changes width. A picture 40 wide with
// margins of 4 on a button 100 wide keeps both ends at 4 and stretches the middle from 32 to 92.
void TzvoButton::PaintStretched(QPainter& painter, const QPixmap& picture) const {
  const QSizeF source = picture.deviceIndependentSize();
  const qreal ratio = picture.devicePixelRatio();
  // Half the picture is the cap, so the end strips cannot overlap: a margin of 4 on a picture 6
  // wide becomes 3.
  const qreal left = qMin<qreal>(FMarginLeft, source.width() / 2);
  const qreal right = qMin<qreal>(FMarginRight, source.width() / 2);
  const QRectF target = rect();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Source rectangles are in the pixmap's real pixels but the margins are device-independent: at a
  // ratio of 2, a margin of 4 reads 8 pixels.
  auto sourceRect = [ratio, &source](qreal x, qreal w) { return QRectF(x * ratio, 0, w * ratio, source.height() * ratio); };
  painter.drawPixmap(QRectF(0, 0, left, target.height()), picture, sourceRect(0, left));
  painter.drawPixmap(QRectF(left, 0, target.width() - left - right, target.height()), picture,
                     sourceRect(left, source.width() - left - right));
  painter.drawPixmap(QRectF(target.width() - right, 0, right, target.height()), picture,
                     sourceRect(source.width() - right, right));
}

void TzvoButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TButtonState state = CurrentState();
  if (const QPixmap* picture = PictureFor(state)) {
    if (FArt == TButtonArt::Push) {
      PaintStretched(painter, *picture);
      // A skin picture has no focus look of its own.
      if (ShowsFocusMark()) PaintFocusMark(painter, rect().adjusted(2, 2, -2, -2), 2, skin::kFocusMark);
    } else {
      painter.drawPixmap(rect(), *picture);
    }
  } else if (FArt == TButtonArt::Push) {
    PaintPushButton(painter, rect(), state, ShowsFocusMark());
  } else {
    PaintTitleButton(painter, rect(), FArt, state);
  }

  if (!text().isEmpty()) {
    painter.setFont(font());
    painter.setPen(state == TButtonState::Disabled ? QColor(0x9a, 0x9a, 0x9a) : palette().color(QPalette::ButtonText));
    // The caption moves one pixel right and down with a pressed look; with a text offset of 10 it
    // ends up 11 right of the centre.
    const int shift = (state == TButtonState::Down || state == TButtonState::StayDown) ? 1 : 0;
    painter.drawText(rect().translated(FTextOffset + shift, shift), Qt::AlignCenter | Qt::TextShowMnemonic, text());
  }
}

QSize TzvoButton::sizeHint() const {
  if (FArt != TButtonArt::Push) return {17, 17};
  const int textWidth = fontMetrics().horizontalAdvance(text());
  // A caption 60 pixels wide asks for 76, while one of 40 stays at the minimum of 71.
  return {qMax(71, textWidth + 16), qMax(23, fontMetrics().height() + 8)};
}

}  // namespace tolbex
