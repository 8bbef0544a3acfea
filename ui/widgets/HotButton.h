#pragma once
// A self-painted button that knows whether the mouse is over it, and the look that follows
// from that, its press and its enabled state. Space and Enter press it when it has the focus.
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
  // Whether the keyboard focus mark belongs on the button now.
  bool ShowsFocusMark() const { return hasFocus() && isEnabled(); }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  bool FHot = false;
};

}  // namespace tolbex
