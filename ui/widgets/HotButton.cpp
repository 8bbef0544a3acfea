/*
 * Folds the mouse-over flag, the press and the enabled state into one look for painting, and makes
 * Enter click the button.
 */
#include "HotButton.h"

#include <QEnterEvent>
#include <QKeyEvent>

namespace tolbex {

THotButton::THotButton(QWidget* parent) : QAbstractButton(parent) { setAttribute(Qt::WA_Hover); }

TButtonState THotButton::HoverState() const {
  if (!isEnabled()) return TButtonState::Disabled;
  if (isDown()) return TButtonState::Down;
  if (FHot) return TButtonState::Hot;
  return TButtonState::Up;
}

void THotButton::keyPressEvent(QKeyEvent* event) {
  // Space is the base's (pressed on the key, clicked on its release); Enter clicks at once.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Keypad Enter carries KeypadModifier, so that flag is masked out; Enter with Ctrl, Alt or Shift
  // goes to the base. Skipping auto-repeat makes a held key click once.
  if (enter && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    click();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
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
