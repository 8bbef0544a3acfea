#include "Anchors.h"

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
}

void TAnchorList::Rebase(QWidget* control) {
  for (TEntry& entry : FEntries)
    if (entry.Control == control) {
      entry.Bounds = control->geometry();
      entry.ParentSize = control->parentWidget()->size();
    }
}

void TAnchorList::Apply(QSize parentSize) const {
  for (const TEntry& entry : FEntries) {
    if (!entry.Control) continue;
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
}

}  // namespace tolbex
