#pragma once
// A picture control: a loaded picture, or artwork drawn in code at any scale.
#include <functional>

#include <QPixmap>
#include <QWidget>

namespace tolbex {

class TImage : public QWidget {
  Q_OBJECT
public:
  using TDrawing = std::function<void(QPainter& painter, const QRectF& rect)>;

  explicit TImage(QWidget* parent = nullptr);

  // A loaded picture replaces the drawing. Raises with the file name when it cannot be read.
  void LoadFromFile(const QString& fileName);
  // The picture in a file; raises with the file name and the reader's reason.
  static QPixmap ReadPicture(const QString& fileName);
  void SetPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return FPicture; }
  bool HasPicture() const { return !FPicture.isNull(); }
  // Drawn artwork of a natural size, used while no picture is loaded.
  void SetDrawing(TDrawing drawing, QSize naturalSize);
  // The picture's size in device-independent pixels, else the drawing's natural size.
  QSize PictureSize() const;

  void SetAutoSize(bool on);
  bool AutoSize() const { return FAutoSize; }
  void SetStretch(bool on) { FStretch = on; update(); }
  bool Stretch() const { return FStretch; }

  QSize sizeHint() const override { return PictureSize(); }

signals:
  void PictureChanged();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void FitToPicture();

  QPixmap FPicture;
  TDrawing FDrawing;
  QSize FNaturalSize;
  bool FAutoSize = false;
  bool FStretch = false;
};

}  // namespace tolbex
