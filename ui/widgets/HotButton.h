#pragma once
// A self-painted button that knows whether the mouse is over it, and the look that follows
// from that, its press and its enabled state.
#include <QAbstractButton>

#include "SkinArt.h"

namespace tolbex {

class THotButton : public QAbstractButton {
  Q_OBJECT
public:
  explicit THotButton(QWidget* parent = nullptr);

  bool IsHot() const { return FHot; }
  // Disabled before pressed before hot; never StayDown.
  TButtonState HoverState() const;

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  bool FHot = false;
};

}  // namespace tolbex
