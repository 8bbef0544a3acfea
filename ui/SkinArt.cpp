/*
 * Draws the skinned window frame, buttons, icons and About banner with QPainter, from colours and
 * proportions instead of pictures. Each paint function wraps its work in save and restore, so its
 * pen, brush, clip and antialiasing never reach the caller, and nothing is remembered between
 * calls. The icons, title glyphs and banner measure in a unit derived from the target rectangle,
 * so one set of design numbers serves any scale. PaintPushButton finishes with PaintFocusMark, and
 * PaintAboutBanner places PaintAppIcon beside its texts.
 */
#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "ClosedPath.h"

namespace tolbex {

namespace {

QPainterPath RoundedOutline(const QRectF& rect, int cornerEllipse) {
  QPainterPath path;
  // The caller passes the corner's full diameter, while Qt wants the radius: 12 becomes 6.
  const qreal radius = cornerEllipse / 2.0;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

}  // namespace

void SetFormTextColours(QPalette& colours, const QColor& text) {
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    // Without a colour group, setColor writes the active, inactive and disabled groups alike. The
    // grey must therefore come second; in the other order the normal text colour would overwrite
    // it.
    colours.setColor(role, text);
    colours.setColor(QPalette::Disabled, role, skin::kDisabledText);
  }
}

void PaintWindowFrame(QPainter& painter, QSize formSize, const TFrameMetrics& frame, int cornerEllipse) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(0, 0, formSize.width(), formSize.height());
  // A one-wide pen is centred on its path. Half a pixel inwards, the outline covers exactly the
  // outermost pixel row instead of straddling the window's edge.
  const QPainterPath shape = RoundedOutline(outer.adjusted(0.5, 0.5, -0.5, -0.5), cornerEllipse);

  // The fills below are plain rectangles, so this clip is what keeps them out of the rounded
  // corners. It uses the full size, not the inset shape, so the colour reaches under the whole
  // outline.
  painter.setClipPath(RoundedOutline(outer, cornerEllipse));
  painter.fillRect(outer, skin::kBorderFill);

  QLinearGradient title(0, 0, 0, frame.Top);
  title.setColorAt(0, skin::kTitleTop);
  title.setColorAt(1, skin::kTitleBottom);
  painter.fillRect(QRectF(0, 0, formSize.width(), frame.Top), title);

  // The white client with a fine line around it; its top corners are square under the title.
  const QRectF client(frame.Left, frame.Top, formSize.width() - frame.Left - frame.Right,
                      formSize.height() - frame.Top - frame.Bottom);
  // With the default bands of 11, 11, 32 and 12, a 400 x 300 form leaves a client of 378 x 256 at
  // (11, 32). A form smaller than its bands gives zero or a negative size, and the client is then
  // left out.
  if (client.width() > 0 && client.height() > 0) {
    painter.fillRect(client, Qt::white);
    painter.setPen(QPen(skin::kInnerLine, 1));
    painter.setBrush(Qt::NoBrush);
    // Moved half a pixel outwards, the line lies on the frame's pixels next to the client and
    // takes none of the white area.
    painter.drawRect(client.adjusted(-0.5, -0.5, 0.5, 0.5));
  }
  // The outline comes last and unclipped: the fills cannot cover it, and the clip edge does not
  // thin its antialiased corners.
  painter.setClipping(false);

  painter.setPen(QPen(skin::kOutline, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(shape);
  painter.restore();
}

void PaintPushButton(QPainter& painter, const QRectF& rect, TButtonState state, bool focused) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF face = rect.adjusted(0.5, 0.5, -0.5, -0.5);
  // These are the colours of the Up state; the switch replaces them for the others, which is why
  // its Up case only breaks.
  QColor top(0xfd, 0xfe, 0xff), bottom(0xdd, 0xe6, 0xf1), border(0x8d, 0xa2, 0xbb);
  switch (state) {
    case TButtonState::Hot:
      top = QColor(0xf3, 0xf8, 0xff);
      bottom = QColor(0xc9, 0xdc, 0xf4);
      border = skin::kAccent;
      break;
    case TButtonState::Down:
    case TButtonState::StayDown:
      // The darker colour is at the top here, the reverse of the other states, which makes the
      // face look pressed in.
      top = QColor(0xbd, 0xd1, 0xea);
      bottom = QColor(0xd9, 0xe6, 0xf6);
      border = QColor(0x24, 0x5a, 0xa0);
      break;
    case TButtonState::Disabled:
      top = QColor(0xf4, 0xf4, 0xf4);
      bottom = QColor(0xe6, 0xe6, 0xe6);
      border = QColor(0xbb, 0xbb, 0xbb);
      break;
    case TButtonState::Up:
      break;
  }
  QLinearGradient fill(face.topLeft(), face.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  painter.setBrush(fill);
  painter.setPen(QPen(border, 1));
  painter.drawRoundedRect(face, 3, 3);
  // A disabled button shows no mark even when focused is set. toAlignedRect rounds outwards to
  // whole pixels, as PaintFocusMark needs: an 80 x 24 button gets a ring with outer size 76 x 20.
  if (focused && state != TButtonState::Disabled)
    PaintFocusMark(painter, rect.toAlignedRect().adjusted(2, 2, -2, -2), 2, skin::kFocusMark);
  painter.restore();
}

void PaintFocusMark(QPainter& painter, const QRect& outer, qreal radius, const QColor& colour, int width) {
  // The ring needs a hole. At width 2, an outer side of 4 would be filled completely and is
  // refused, while 5 leaves one pixel open.
  if (outer.width() <= 2 * width || outer.height() <= 2 * width) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The pen is centred on its path: half a width inside Outer keeps the ring on Outer's pixels.
  const qreal half = width / 2.0;
  // The miter join matters at radius 0, where it keeps the corners square; QPen's default bevel
  // join would cut them off.
  painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(outer).adjusted(half, half, -half, -half), radius, radius);
  painter.restore();
}

void PaintTitleButton(QPainter& painter, const QRectF& rect, TButtonArt art, TButtonState state) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF face = rect.adjusted(0.5, 0.5, -0.5, -0.5);
  const bool close = art == TButtonArt::TitleClose;
  QColor glyph(0x4a, 0x5a, 0x70);
  // Only these states get a face. Up and Disabled draw the glyph alone, so the title strip shows
  // through behind it.
  if (state == TButtonState::Hot || state == TButtonState::Down || state == TButtonState::StayDown) {
    QColor fill = close ? skin::kCloseHot : QColor(0xc4, 0xd5, 0xea);
    // Down and StayDown reuse the hover colour with its brightness divided by 1.18, so changing
    // the hover colour changes them too.
    if (state != TButtonState::Hot) fill = fill.darker(118);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(face, 3, 3);
    glyph = close ? QColor(Qt::white) : QColor(0x1f, 0x3b, 0x60);
  } else if (state == TButtonState::Disabled) {
    glyph = QColor(0xa8, 0xb0, 0xba);
  }

  // Glyphs sit in the middle 9 x 9 of a 17 x 17 button.
  const qreal unit = face.width() / 17.0;
  const QRectF g(face.center().x() - 4.5 * unit, face.center().y() - 4.5 * unit, 9 * unit, 9 * unit);
  QPen pen(glyph, 1.6 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  // The brush may still hold the hover fill, which drawRect would paint inside the maximise and
  // restore boxes.
  painter.setBrush(Qt::NoBrush);
  switch (art) {
    case TButtonArt::TitleClose:
      painter.drawLine(g.topLeft(), g.bottomRight());
      painter.drawLine(g.topRight(), g.bottomLeft());
      break;
    case TButtonArt::TitleMin:
      painter.drawLine(QPointF(g.left(), g.bottom()), QPointF(g.right(), g.bottom()));
      break;
    case TButtonArt::TitleMax:
      painter.drawRect(g);
      // A second stroke one unit lower overlaps the first and thickens the top edge from 1.6 to
      // 2.6 units, like a small title bar.
      painter.drawLine(QPointF(g.left(), g.top() + unit), QPointF(g.right(), g.top() + unit));
      break;
    case TButtonArt::TitleRestore: {
      const qreal s = 6.5 * unit;
      painter.drawRect(QRectF(g.left(), g.bottom() - s, s, s));
      // The rear window is an open line, so nothing crosses the front square. In units from the
      // glyph's top left, it starts on the front's top edge at (2.5, 2.5), goes up and across to
      // (9, 0), down to (9, 4) and back to the front's right edge at (6.5, 4).
      painter.drawPolyline(QPolygonF({QPointF(g.left() + 2.5 * unit, g.bottom() - s),
                                      QPointF(g.left() + 2.5 * unit, g.top()), QPointF(g.right(), g.top()),
                                      QPointF(g.right(), g.top() + s - 2.5 * unit),
                                      QPointF(g.left() + s, g.top() + s - 2.5 * unit)}));
      break;
    }
    case TButtonArt::Push:
      break;
  }
  painter.restore();
}

void PaintAppIcon(QPainter& painter, const QRectF& rect) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal u = rect.width() / 16.0;
  const QRectF body = rect.adjusted(0.5 * u, 1.5 * u, -0.5 * u, -1.5 * u);
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, QColor(0x4d, 0x8f, 0xe0));
  fill.setColorAt(1, QColor(0x1f, 0x58, 0xa8));
  painter.setPen(QPen(QColor(0x17, 0x45, 0x85), 0.8 * u));
  painter.setBrush(fill);
  painter.drawRoundedRect(body, 2.5 * u, 2.5 * u);
  // Film perforations along the top and bottom of the strip.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 170));
  for (int i = 0; i < 4; ++i) {
    // The holes start 1.4, 4.8, 8.2 and 11.6 units into the body; the last ends at 13.2 of its 15
    // units.
    const qreal x = body.left() + (1.4 + i * 3.4) * u;
    painter.drawRect(QRectF(x, body.top() + 1.0 * u, 1.6 * u, 1.2 * u));
    // Starting 2.2 units above the bottom with a height of 1.2 leaves the same margin of 1 unit as
    // the top row.
    painter.drawRect(QRectF(x, body.bottom() - 2.2 * u, 1.6 * u, 1.2 * u));
  }
  // A play triangle in the middle.
  painter.setBrush(QColor(0xff, 0xb1, 0x2e));
  const QPointF c = body.center();
  painter.drawPolygon(QPolygonF({QPointF(c.x() - 2.2 * u, c.y() - 2.8 * u), QPointF(c.x() + 3.0 * u, c.y()),
                                 QPointF(c.x() - 2.2 * u, c.y() + 2.8 * u)}));
  painter.restore();
}

void PaintWarningIcon(QPainter& painter, const QRectF& rect) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal u = rect.width() / 32.0;
  const QPainterPath triangle = ClosedPath({{rect.left() + 16 * u, rect.top() + 2 * u},
                                            {rect.left() + 30.5 * u, rect.top() + 28.5 * u},
                                            {rect.left() + 1.5 * u, rect.top() + 28.5 * u}});
  QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
  fill.setColorAt(0, QColor(0xff, 0xd8, 0x4a));
  fill.setColorAt(1, QColor(0xf2, 0xa6, 0x16));
  // Round joins keep the stroke within 0.6 units of the path, so the sharp corners grow no spikes
  // past the rect.
  painter.setPen(QPen(QColor(0xb0, 0x70, 0x08), 1.2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(fill);
  painter.drawPath(triangle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3a, 0x2a, 0x10));
  painter.drawRoundedRect(QRectF(rect.left() + 14.5 * u, rect.top() + 10 * u, 3 * u, 10.5 * u), 1.4 * u, 1.4 * u);
  // Bar and dot share the triangle's centre line at 16 units; the bar ends at 20.5, leaving a gap
  // of 2 above the dot.
  painter.drawEllipse(QRectF(rect.left() + 14.4 * u, rect.top() + 22.5 * u, 3.2 * u, 3.2 * u));
  painter.restore();
}

void PaintAboutBanner(QPainter& painter, const QRectF& rect, const QString& titleText, const QString& subtitle) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(rect.topLeft(), rect.topRight());
  fill.setColorAt(0, QColor(0x1c, 0x4f, 0x96));
  fill.setColorAt(1, QColor(0x3a, 0x86, 0xd6));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(rect, 4, 4);

  // Soft diagonal bands give the banner some depth without a bitmap.
  painter.setClipRect(rect);
  painter.setBrush(QColor(255, 255, 255, 22));
  // Height alone sets the unit. A wider banner spreads the bands and gives the texts more room,
  // but icon and fonts keep their size.
  const qreal u = rect.height() / 85.0;
  for (int i = 0; i < 3; ++i) {
    const qreal x = rect.left() + rect.width() * (0.52 + 0.13 * i);
    painter.drawPolygon(QPolygonF({QPointF(x, rect.bottom()), QPointF(x + 40 * u, rect.top()),
                                   QPointF(x + 70 * u, rect.top()), QPointF(x + 30 * u, rect.bottom())}));
  }
  painter.setClipping(false);

  const QRectF icon(rect.left() + 18 * u, rect.top() + 20 * u, 44 * u, 44 * u);
  PaintAppIcon(painter, icon);

  QFont title(QStringLiteral("Arial"));
  title.setBold(true);
  // Pixel sizes tie the text to the banner, not to the screen's resolution. QFont refuses a size
  // of 0, which rounding would give on a tiny banner, hence the minimum of 1.
  title.setPixelSize(qMax(1, qRound(22 * u)));
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(rect.left() + 74 * u, rect.top() + 18 * u, rect.width() - 80 * u, 30 * u),
                   Qt::AlignLeft | Qt::AlignVCenter, titleText);
  QFont sub(QStringLiteral("Arial"));
  sub.setPixelSize(qMax(1, qRound(12 * u)));
  painter.setFont(sub);
  painter.setPen(QColor(0xdd, 0xea, 0xfa));
  painter.drawText(QRectF(rect.left() + 74 * u, rect.top() + 48 * u, rect.width() - 80 * u, 18 * u),
                   Qt::AlignLeft | Qt::AlignVCenter, subtitle);
  painter.restore();
}

}  // namespace tolbex
