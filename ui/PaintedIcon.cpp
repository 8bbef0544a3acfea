/*
 * Lets a drawing function serve as a QIcon. The engine keeps the function and runs it whenever Qt
 * wants the icon, either straight onto a painter or, through pixmap and scaledPixmap, onto a fresh
 * transparent pixmap. Nothing is cached here, so the function must stay callable as long as the
 * icon or a copy of it lives.
 */
#include "PaintedIcon.h"

#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

namespace tolbex {

namespace {

class TPaintedIconEngine : public QIconEngine {
public:
  explicit TPaintedIconEngine(std::function<void(QPainter&)> paint) : FPaint(std::move(paint)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Maps the 16 x 16 design box onto rect: in a 24 x 24 rect one design unit becomes 1.5 pixels.
    painter->scale(rect.width() / 16.0, rect.height() / 16.0);
    if (mode == QIcon::Disabled) painter->setOpacity(0.45);
    FPaint(*painter);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // A 24 x 24 size at scale 2 gives a 48 x 48 pixmap that still counts as 24 x 24.
    const QSize device = size * scale;
    QPixmap pixmap(device);
    pixmap.fill(Qt::transparent);
    {
      // The inner scope ends the painter before the pixmap is changed and returned.
      QPainter painter(&pixmap);
      paint(&painter, QRect(QPoint(0, 0), device), mode, state);
    }
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
  }

  QIconEngine* clone() const override { return new TPaintedIconEngine(FPaint); }

private:
  std::function<void(QPainter&)> FPaint;
};

}  // namespace

// QIcon takes ownership of its engine.
QIcon PaintedIcon(std::function<void(QPainter& painter)> paint) {
  return QIcon(new TPaintedIconEngine(std::move(paint)));
}

}  // namespace tolbex
