#pragma once
// The video format box of the settings strip: each format with its icon from the program's
// resource/Video/ folder (avi.png for AVI), drawn by the box itself.
#include <QtWidgets/QComboBox>

namespace tolbex {

class TFormatCombo : public QComboBox {
  Q_OBJECT

public:
  explicit TFormatCombo(QWidget* parent = nullptr);

  // Role of the item data that holds the format's ordinal.
  static constexpr int FormatRole = Qt::UserRole;
  // Where an item's text starts, past its icon.
  static constexpr int kTextIndent = 24;
  // The icon file of a format ("<data>/resource/Video/avi.png"); empty when it has none.
  static QString IconFile(int format);
  // Loaded once per format; a null icon when the file is missing.
  static QIcon FormatIcon(int format);

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tolbex
