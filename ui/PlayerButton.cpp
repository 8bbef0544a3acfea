/*
 * Draws a small fixed-size button in three layers: the shaded face, the glyph chosen at
 * construction, and the focus mark. Mouse and press tracking come from THotButton; paintEvent asks
 * it for one state and takes colours and glyph position from that. Nothing is kept between paints
 * but the glyph.
 */
#include "PlayerButton.h"

#include <QPainter>
#include <QPainterPath>

#include "ClosedPath.h"

namespace tolbex {

TPlayerButton::TPlayerButton(TPlayerGlyph glyph, QWidget* parent) : THotButton(parent), FGlyph(glyph) {
  setFixedSize(35, 24);
  // Reached by Tab; a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
}

void TPlayerButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TButtonState state = HoverState();
  const bool enabled = state != TButtonState::Disabled;
  const bool down = state == TButtonState::Down;
  const bool hot = state == TButtonState::Hot;

  // A rounded face a little lighter than the window, brighter under the mouse, darker pressed.
  const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient fill(face.topLeft(), face.bottomLeft());
  if (down) {
    fill.setColorAt(0, QColor(12, 36, 80));
    fill.setColorAt(1, QColor(24, 62, 124));
  } else if (hot) {
    fill.setColorAt(0, QColor(74, 122, 196));
    fill.setColorAt(1, QColor(38, 84, 156));
  } else {
    fill.setColorAt(0, QColor(52, 96, 166));
    fill.setColorAt(1, QColor(26, 64, 128));
  }
  // The face is inset by half a pixel, so this one pixel wide outline lies on whole pixels and is
  // not clipped.
  p.setPen(QPen(enabled ? QColor(120, 160, 220) : QColor(60, 88, 136), 1));
  p.setBrush(fill);
  p.drawRoundedRect(face, 4, 4);

  const QColor ink = enabled ? QColor(255, 255, 255) : QColor(112, 136, 176);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  // The centre of the 35 x 24 button is (17.5, 12); pressed, the glyph shifts to (18, 12.5).
  const QPointF c = QRectF(rect()).center() + (down ? QPointF(0.5, 0.5) : QPointF());
  const qreal s = 5;  // half the glyph's height
  // Points right when tipX is greater than baseX, left otherwise.
  auto triangle = [&](qreal tipX, qreal baseX) {
    p.drawPath(ClosedPath({{baseX, c.y() - s}, {tipX, c.y()}, {baseX, c.y() + s}}));
  };
  switch (FGlyph) {
    case TPlayerGlyph::pgPlay:
      triangle(c.x() + s, c.x() - s * 0.7);
      break;
    case TPlayerGlyph::pgPause:
      p.drawRect(QRectF(c.x() - 4.5, c.y() - s, 3.5, 2 * s));
      p.drawRect(QRectF(c.x() + 1, c.y() - s, 3.5, 2 * s));
      break;
    // The bar ends at -3 and the tip starts at -2.5 from the centre, leaving a half pixel gap;
    // pgNextFrame is the mirror image.
    case TPlayerGlyph::pgPriorFrame:
      p.drawRect(QRectF(c.x() - 5.5, c.y() - s, 2.5, 2 * s));
      triangle(c.x() - 2.5, c.x() + 5.5);
      break;
    case TPlayerGlyph::pgNextFrame:
      p.drawRect(QRectF(c.x() + 3, c.y() - s, 2.5, 2 * s));
      triangle(c.x() + 2.5, c.x() - 5.5);
      break;
  }
  if (ShowsFocusMark()) PaintFocusMark(p, rect().adjusted(1, 1, -1, -1), 3, skin::kFocusMarkOnDark);
}

}  // namespace tolbex
