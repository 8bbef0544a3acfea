/*
 * Shows a loaded picture or, without one, calls a drawing function to paint the area. Setting
 * either one stores it, refits the widget when auto-size is on and schedules a repaint; only
 * setting a picture emits PictureChanged.
 */
#include "Image.h"

#include <stdexcept>

#include <QImageReader>
#include <QPainter>

namespace tolbex {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

QPixmap TImage::ReadPicture(const QString& fileName) {
  QImageReader reader(fileName);
  const QImage image = reader.read();
  // A failed read gives a null image; throwing here, before SetPicture runs, leaves LoadFromFile's
  // old picture in place.
  if (image.isNull())
    throw std::runtime_error(
        tr("Cannot load the picture \"%1\": %2").arg(fileName, reader.errorString()).toStdString());
  return QPixmap::fromImage(image);
}

void TImage::LoadFromFile(const QString& fileName) { SetPicture(ReadPicture(fileName)); }

void TImage::SetPicture(const QPixmap& picture) {
  FPicture = picture;
  FitToPicture();
  update();
  emit PictureChanged();
}

void TImage::SetDrawing(TDrawing drawing, QSize naturalSize) {
  FDrawing = std::move(drawing);
  FNaturalSize = naturalSize;
  FitToPicture();
  update();
}

QSize TImage::PictureSize() const {
  // A 200x100 pixel picture with a device pixel ratio of 2 counts as 100x50.
  if (HasPicture()) return FPicture.deviceIndependentSize().toSize();
  return FNaturalSize;
}

void TImage::SetAutoSize(bool on) {
  FAutoSize = on;
  FitToPicture();
}

void TImage::FitToPicture() {
  // With neither picture nor natural size the size is invalid, and the widget keeps its current
  // one.
  if (FAutoSize && PictureSize().isValid() && !PictureSize().isEmpty()) resize(PictureSize());
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF area = rect();
  if (HasPicture()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (FStretch)
      painter.drawPixmap(area, FPicture, FPicture.rect());
    else
      painter.drawPixmap(QPointF(0, 0), FPicture);
  } else if (FDrawing) {
    // Without Stretch the drawing keeps its natural size at the top left.
    const QRectF target = FStretch || FNaturalSize.isEmpty() ? area : QRectF(QPointF(0, 0), QSizeF(FNaturalSize));
    FDrawing(painter, target);
  }
}

}  // namespace tolbex
