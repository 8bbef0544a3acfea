#pragma once
// A line edit for a duration in the form 99:99:99.999 (hours, minutes, seconds, milliseconds).
#include <QLineEdit>

namespace tolbex {

class TMaskEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TMaskEdit(QWidget* parent = nullptr);
  // Digits a user may leave empty show as blanks; this is the text with them read as zero.
  QString TimeText() const;
};

}  // namespace tolbex
