/*
 * Keeps one colour as an integer and paints it as a swatch on a push button. A click opens the
 * colour dialog, and the choice goes through the same setter as a colour set by code, so both
 * repaint and signal alike, and only on a real change.
 */
#include "ColorEdit.h"

#include <QColorDialog>
#include <QPainter>

#include "SkinArt.h"

namespace tolbex {

TColorEdit::TColorEdit(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, &TColorEdit::PickColor);
}

QColor TColorEdit::ToQColor(uint32_t color) {
  // Red is the low byte: 0x00FF8000 gives red 0, green 128 and blue 255.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

uint32_t TColorEdit::FromQColor(const QColor& color) {
  return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
         (static_cast<uint32_t>(color.blue()) << 16);
}

void TColorEdit::SetSelectedColor(uint32_t color) {
  // The top byte goes before the comparison, so 0xFF0000FF counts as equal to 0x000000FF and emits
  // nothing.
  color &= 0x00FFFFFF;
  if (color == FColor) return;
  FColor = color;
  update();
  emit Changed(FColor);
}

void TColorEdit::PickColor() {
  const QColor chosen = QColorDialog::getColor(ToQColor(FColor), this);
  // A cancelled dialog returns an invalid colour, which leaves the current one alone.
  if (chosen.isValid()) SetSelectedColor(FromQColor(chosen));
}

void TColorEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TButtonState state = !isEnabled() ? TButtonState::Disabled
                             : isDown()   ? TButtonState::Down
                             : underMouse() ? TButtonState::Hot
                                          : TButtonState::Up;
  PaintPushButton(painter, rect(), state, hasFocus());
  // The extra 14 pixels leave room for the arrow: at a width of 90 the swatch spans x 4 to 72 and
  // the arrow centres on 79.5.
  const QRectF swatch(4, 4, width() - 8 - 14, height() - 8);
  painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
  QColor fill = ToQColor(FColor);
  if (!isEnabled()) fill.setAlpha(90);
  painter.setBrush(fill);
  painter.drawRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
  // A small arrow says that clicking opens a chooser.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isEnabled() ? QColor(0x4a, 0x5a, 0x70) : QColor(0xb0, 0xb0, 0xb0));
  const qreal cx = width() - 10.5, cy = height() / 2.0;
  painter.drawPolygon(QPolygonF({QPointF(cx - 3.5, cy - 2), QPointF(cx + 3.5, cy - 2), QPointF(cx, cy + 2.5)}));
}

}  // namespace tolbex
