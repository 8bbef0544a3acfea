/*
 * Reads the edit's text as an integer or a double, ignoring blanks around it, and writes such
 * values back as text.
 */
#include "ZvoEdit.h"

#include "StrUtils.h"

namespace tolbex {

TzvoEdit::TzvoEdit(QWidget* parent, TEditKind kind) : QLineEdit(parent), FKind(kind) {}

int TzvoEdit::AsInteger(int defaultValue) const {
  return StrToIntDef(Trim(text().toStdString()), defaultValue);
}

double TzvoEdit::AsNumber(double defaultValue) const {
  return StrToFloatDefEx(Trim(text().toStdString()), defaultValue);
}

void TzvoEdit::SetInteger(int value) { setText(QString::number(value)); }

// Fifteen significant digits show 0.1 as "0.1" without binary rounding noise, and 25.0 as "25".
void TzvoEdit::SetNumber(double value) { setText(QString::number(value, 'g', 15)); }

}  // namespace tolbex
