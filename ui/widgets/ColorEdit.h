#pragma once
// A colour button: shows the selected colour and picks a new one with the colour dialog.
#include <cstdint>

#include <QAbstractButton>

namespace tolbex {

class TColorEdit : public QAbstractButton {
  Q_OBJECT
public:
  explicit TColorEdit(QWidget* parent = nullptr);

  // 0x00BBGGRR, as the settings and the run records keep colours.
  uint32_t SelectedColor() const { return FColor; }
  void SetSelectedColor(uint32_t color);
  static QColor ToQColor(uint32_t color);
  static uint32_t FromQColor(const QColor& color);

  QSize sizeHint() const override { return {90, 21}; }

signals:
  void Changed(uint32_t color);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void PickColor();

  uint32_t FColor = 0;
};

}  // namespace tolbex
