/*
 * Computes each control's geometry from a recorded baseline of its bounds and its parent's size,
 * never from the last placement, so repeated resizes add no rounding or clamping drift. Anchor and
 * Rebase record the baseline; the event filter and Apply place from it.
 */
#include "Anchors.h"

#include <QEvent>

namespace tolbex {

void TAnchorList::Anchor(QWidget* control, TAnchors anchors) {
  if (!control || !control->parentWidget()) return;
  for (TEntry& entry : FEntries)
    if (entry.Control == control) {
      entry.Anchors = anchors;
      Rebase(control);
      return;
    }
  FEntries.push_back({control, anchors, control->geometry(), control->parentWidget()->size()});
  // Installing the filter again for a shared parent does not duplicate it.
  control->parentWidget()->installEventFilter(this);
}

void TAnchorList::Rebase(QWidget* control) {
  for (TEntry& entry : FEntries)
    if (entry.Control == control && control->parentWidget()) {
      entry.Bounds = control->geometry();
      entry.ParentSize = control->parentWidget()->size();
    }
}

void TAnchorList::Place(const TEntry& entry) {
  const QSize parentSize = entry.Control->parentWidget()->size();
  // With only akRight, a control at x = 300 recorded in a parent 400 wide moves to 360 when the
  // parent grows to 460; with akLeft too, it widens by 60 instead.
  const int dw = parentSize.width() - entry.ParentSize.width();
  const int dh = parentSize.height() - entry.ParentSize.height();
  QRect r = entry.Bounds;
  const bool left = entry.Anchors & akLeft, right = entry.Anchors & akRight;
  const bool top = entry.Anchors & akTop, bottom = entry.Anchors & akBottom;
  if (left && right)
    r.setWidth(qMax(0, r.width() + dw));
  else if (right)
    r.moveLeft(r.left() + dw);
  if (top && bottom)
    r.setHeight(qMax(0, r.height() + dh));
  else if (bottom)
    r.moveTop(r.top() + dh);
  entry.Control->setGeometry(r);
}

void TAnchorList::Apply() const {
  for (const TEntry& entry : FEntries)
    if (entry.Control && entry.Control->parentWidget()) Place(entry);
}

bool TAnchorList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize)
    for (const TEntry& entry : FEntries)
      if (entry.Control && entry.Control->parentWidget() == watched) Place(entry);
  return QObject::eventFilter(watched, event);
}

}  // namespace tolbex
