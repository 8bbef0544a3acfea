#include "HotButton.h"

#include <QEnterEvent>

namespace tolbex {

THotButton::THotButton(QWidget* parent) : QAbstractButton(parent) { setAttribute(Qt::WA_Hover); }

TButtonState THotButton::HoverState() const {
  if (!isEnabled()) return TButtonState::Disabled;
  if (isDown()) return TButtonState::Down;
  if (FHot) return TButtonState::Hot;
  return TButtonState::Up;
}

void THotButton::enterEvent(QEnterEvent* event) {
  FHot = true;
  update();
  QAbstractButton::enterEvent(event);
}

void THotButton::leaveEvent(QEvent* event) {
  FHot = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace tolbex
