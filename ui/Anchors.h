#pragma once
// Controls that keep their distances to chosen edges of their parent when it is resized.
#include <vector>

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace tolbex {

enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

class TAnchorList : public QObject {
  Q_OBJECT
public:
  // Records Control's distances to its parent's edges as they are now. A control without
  // left and right anchors keeps its width and its place; with both it stretches. The
  // control follows every later resize of its parent, also of a container inside a window.
  void Anchor(QWidget* control, TAnchors anchors);
  // Records the distances again, for example after the control was moved by code.
  void Rebase(QWidget* control);
  // Places every control for its parent's current size, in the order they were anchored. A
  // hidden window learns of a resize only when shown, so code that resizes one calls this.
  void Apply() const;
  // The same; the window's new size is what its direct controls read from it anyway.
  void Apply(QSize) const { Apply(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct TEntry {
    QPointer<QWidget> Control;
    TAnchors Anchors;
    QRect Bounds;
    QSize ParentSize;
  };
  static void Place(const TEntry& entry);
  std::vector<TEntry> FEntries;
};

}  // namespace tolbex
