#include "TaskIcons.h"

#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

namespace tolbex {

namespace {

// Draws one icon in a 16 x 16 design box scaled to whatever size is asked for.
class TTaskIconEngine : public QIconEngine {
public:
  explicit TTaskIconEngine(int index) : FIndex(index) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / 16.0, rect.height() / 16.0);
    if (mode == QIcon::Disabled) painter->setOpacity(0.45);
    switch (FIndex) {
      case tiConverting: DrawConverting(*painter); break;
      case tiFailed: DrawFailed(*painter); break;
      case tiDone: DrawDone(*painter); break;
      case tiGIF: DrawPicture(*painter, QColor(124, 77, 196), true); break;
      case tiBMP: DrawPicture(*painter, QColor(30, 136, 150), false); break;
      case tiJPEG: DrawPicture(*painter, QColor(224, 123, 32), false); break;
      case tiPNG: DrawPicture(*painter, QColor(56, 150, 60), false); break;
      default: break;
    }
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    const QSize device = size * scale;
    QPixmap pixmap(device);
    pixmap.fill(Qt::transparent);
    {
      QPainter painter(&pixmap);
      paint(&painter, QRect(QPoint(0, 0), device), mode, state);
    }
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
  }

  QIconEngine* clone() const override { return new TTaskIconEngine(FIndex); }

private:
  static void Disc(QPainter& p, const QColor& fill) {
    p.setPen(QPen(fill.darker(130), 0.8));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.2, 1.2, 13.6, 13.6));
  }

  static void DrawConverting(QPainter& p) {
    Disc(p, QColor(33, 118, 210));
    QPainterPath arrow;
    arrow.moveTo(6, 4.3);
    arrow.lineTo(11.8, 8);
    arrow.lineTo(6, 11.7);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
  }

  static void DrawFailed(QPainter& p) {
    Disc(p, QColor(211, 47, 47));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.4, 5.4), QPointF(10.6, 10.6));
    p.drawLine(QPointF(10.6, 5.4), QPointF(5.4, 10.6));
  }

  static void DrawDone(QPainter& p) {
    Disc(p, QColor(46, 160, 67));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(4.6, 8.3);
    tick.lineTo(7, 10.6);
    tick.lineTo(11.4, 5.6);
    p.drawPath(tick);
  }

  // A framed picture: sky of the kind's colour, a hill and a sun; a GIF gets film holes.
  static void DrawPicture(QPainter& p, const QColor& colour, bool film) {
    const QRectF frame(1.5, 2.5, 13, 11);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(frame, 1.5, 1.5);
    const QRectF inner = film ? QRectF(4, 4, 8, 8) : QRectF(3, 4, 10, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(150));
    p.drawRect(inner);
    p.setBrush(QColor(255, 214, 64));
    p.drawEllipse(QPointF(inner.right() - 2.2, inner.top() + 2.2), 1.3, 1.3);
    QPainterPath hill;
    hill.moveTo(inner.left(), inner.bottom());
    hill.lineTo(inner.left() + inner.width() * 0.4, inner.top() + inner.height() * 0.45);
    hill.lineTo(inner.left() + inner.width() * 0.7, inner.bottom() - 2);
    hill.lineTo(inner.right(), inner.bottom() - 3.2);
    hill.lineTo(inner.right(), inner.bottom());
    hill.closeSubpath();
    p.setBrush(colour);
    p.drawPath(hill);
    if (film) {
      p.setBrush(colour.darker(140));
      for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(2.2, 4 + i * 2.2, 1, 1.1));
        p.drawRect(QRectF(12.8, 4 + i * 2.2, 1, 1.1));
      }
    }
  }

  int FIndex;
};

}  // namespace

QIcon TaskIcon(int index) {
  if (index < 0 || index >= tiCount) return QIcon();
  static QIcon icons[tiCount];
  if (icons[index].isNull()) icons[index] = QIcon(new TTaskIconEngine(index));
  return icons[index];
}

}  // namespace tolbex
