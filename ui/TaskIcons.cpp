/*
 * Supplies the task list's row icons, painting each on first request and returning the kept copy
 * afterwards. TaskIcon checks the index and gives PaintedIcon a callback into DrawTaskIcon, which
 * chooses either a coloured disc with a sign or a framed picture in the format's colour. All
 * coordinates assume a 16 x 16 area centred on (8, 8).
 */
#include "TaskIcons.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "ClosedPath.h"
#include "PaintedIcon.h"

namespace tolbex {

namespace {

// The rim pen and the fill brush stay set on return, so callers choose their own pen before
// drawing a sign on top.
void Disc(QPainter& p, const QColor& fill) {
  p.setPen(QPen(fill.darker(130), 0.8));
  p.setBrush(fill);
  p.drawEllipse(QRectF(1.2, 1.2, 13.6, 13.6));
}

void DrawConverting(QPainter& p) {
  Disc(p, QColor(33, 118, 210));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(ClosedPath({{6, 4.3}, {11.8, 8}, {6, 11.7}}));
}

void DrawFailed(QPainter& p) {
  Disc(p, QColor(211, 47, 47));
  p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5.4, 5.4), QPointF(10.6, 10.6));
  p.drawLine(QPointF(10.6, 5.4), QPointF(5.4, 10.6));
}

void DrawDone(QPainter& p) {
  Disc(p, QColor(46, 160, 67));
  p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // drawPath would fill even this open path, with the brush left over from Disc.
  p.setBrush(Qt::NoBrush);
  QPainterPath tick;
  tick.moveTo(4.6, 8.3);
  tick.lineTo(7, 10.6);
  tick.lineTo(11.4, 5.6);
  p.drawPath(tick);
}

// A framed picture: sky of the kind's colour, a hill and a sun; a GIF gets film holes.
void DrawPicture(QPainter& p, const QColor& colour, bool film) {
  const QRectF frame(1.5, 2.5, 13, 11);
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(frame, 1.5, 1.5);
  // Film holes need room at the sides: the picture shrinks from 10 to 8 units wide, spanning 4 to
  // 12, between the holes at 2.2 to 3.2 and 12.8 to 13.8.
  const QRectF inner = film ? QRectF(4, 4, 8, 8) : QRectF(3, 4, 10, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(colour.lighter(150));
  p.drawRect(inner);
  p.setBrush(QColor(255, 214, 64));
  p.drawEllipse(QPointF(inner.right() - 2.2, inner.top() + 2.2), 1.3, 1.3);
  p.setBrush(colour);
  p.drawPath(ClosedPath({inner.bottomLeft(),
                         {inner.left() + inner.width() * 0.4, inner.top() + inner.height() * 0.45},
                         {inner.left() + inner.width() * 0.7, inner.bottom() - 2},
                         {inner.right(), inner.bottom() - 3.2},
                         inner.bottomRight()}));
  if (film) {
    p.setBrush(colour.darker(140));
    for (int i = 0; i < 4; ++i) {
      p.drawRect(QRectF(2.2, 4 + i * 2.2, 1, 1.1));
      p.drawRect(QRectF(12.8, 4 + i * 2.2, 1, 1.1));
    }
  }
}

void DrawTaskIcon(QPainter& p, int index) {
  switch (index) {
    case tiConverting: DrawConverting(p); break;
    case tiFailed: DrawFailed(p); break;
    case tiDone: DrawDone(p); break;
    case tiGIF: DrawPicture(p, QColor(124, 77, 196), true); break;
    case tiBMP: DrawPicture(p, QColor(30, 136, 150), false); break;
    case tiJPEG: DrawPicture(p, QColor(224, 123, 32), false); break;
    case tiPNG: DrawPicture(p, QColor(56, 150, 60), false); break;
    default: break;
  }
}

}  // namespace

QIcon TaskIcon(int index) {
  // tiCount is both the limit and the cache size. A new icon goes before it in the enum and needs
  // its own case in DrawTaskIcon, or nothing is drawn for it.
  if (index < 0 || index >= tiCount) return QIcon();
  static QIcon icons[tiCount];
  if (icons[index].isNull()) icons[index] = PaintedIcon([index](QPainter& p) { DrawTaskIcon(p, index); });
  return icons[index];
}

}  // namespace tolbex
