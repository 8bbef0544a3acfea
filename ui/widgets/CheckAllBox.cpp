/*
 * Tristate lets code show the partial state, while nextCheckState keeps user clicks two-valued.
 */
#include "CheckAllBox.h"

namespace tolbex {

TCheckAllBox::TCheckAllBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) { setTristate(true); }

void TCheckAllBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

}  // namespace tolbex
