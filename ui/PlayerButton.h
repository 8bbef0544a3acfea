#pragma once
// The preview bar's small buttons, drawn in code so they stay sharp at any scale.
#include "HotButton.h"

namespace tolbex {

enum class TPlayerGlyph { pgPlay, pgPause, pgPriorFrame, pgNextFrame };

class TPlayerButton : public THotButton {
  Q_OBJECT
public:
  TPlayerButton(TPlayerGlyph glyph, QWidget* parent = nullptr);
  TPlayerGlyph Glyph() const { return FGlyph; }
  QSize sizeHint() const override { return {35, 24}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  TPlayerGlyph FGlyph;
};

}  // namespace tolbex
