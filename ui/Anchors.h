#pragma once
// Controls that keep their distances to chosen edges of their parent when it is resized.
#include <vector>

#include <QFlags>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace tolbex {

enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

class TAnchorList {
public:
  // Records Control's distances to its parent's edges as they are now. A control without
  // left and right anchors keeps its width and its place; with both it stretches.
  void Anchor(QWidget* control, TAnchors anchors);
  // Records the distances again, for example after the control was moved by code.
  void Rebase(QWidget* control);
  // Places every control for a parent of Size.
  void Apply(QSize parentSize) const;

private:
  struct TEntry {
    QPointer<QWidget> Control;
    TAnchors Anchors;
    QRect Bounds;
    QSize ParentSize;
  };
  std::vector<TEntry> FEntries;
};

}  // namespace tolbex
