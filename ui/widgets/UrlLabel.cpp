/*
 * Makes a label act as a link: a left click, Enter or Space runs Open, which signals first and
 * then hands the address to the desktop. Hovering underlines the label's own font, and focus adds
 * a mark over the painted text.
 */
#include "UrlLabel.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "SkinArt.h"

namespace tolbex {

TUrlLabel::TUrlLabel(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  // Room for the focus mark around the text.
  setContentsMargins(3, 1, 3, 1);
  // The same colour before and after a visit.
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, colours.color(QPalette::Highlight));
  setPalette(colours);
}

void TUrlLabel::Open() {
  emit Clicked(FUrl);
  // With no address set, listeners still get Clicked but nothing is opened.
  if (!FUrl.isEmpty()) QDesktopServices::openUrl(QUrl(FUrl));
}

void TUrlLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the label does nothing, so a user can back out of a click by dragging away.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Open();
  QLabel::mouseReleaseEvent(event);
}

void TUrlLabel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    Open();
    // The event stays accepted, so Enter does not travel on to a parent dialog and press its
    // default button.
    return;
  }
  QLabel::keyPressEvent(event);
}

void TUrlLabel::enterEvent(QEnterEvent* event) {
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  QLabel::enterEvent(event);
}

void TUrlLabel::leaveEvent(QEvent* event) {
  QFont plain = font();
  plain.setUnderline(false);
  setFont(plain);
  QLabel::leaveEvent(event);
}

void TUrlLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  PaintFocusMark(painter, rect(), 2, skin::kFocusMark, 1);
}

}  // namespace tolbex
