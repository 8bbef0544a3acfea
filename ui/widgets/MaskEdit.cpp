#include "MaskEdit.h"

namespace tolbex {

// Qt's "0" is an optional digit: every place may be blank, as in the time mask of the settings.
TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent) { setInputMask(QStringLiteral("00:00:00.000;_")); }

QString TMaskEdit::TimeText() const {
  QString value = displayText();
  for (QChar& c : value)
    if (c == QLatin1Char(' ') || c == QLatin1Char('_')) c = QLatin1Char('0');
  return value;
}

}  // namespace tolbex
