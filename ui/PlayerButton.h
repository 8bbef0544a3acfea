#pragma once
// The preview bar's small buttons, drawn in code so they stay sharp at any scale.
#include <QAbstractButton>

namespace tolbex {

enum class TPlayerGlyph { pgPlay, pgPause, pgPriorFrame, pgNextFrame };

class TPlayerButton : public QAbstractButton {
  Q_OBJECT
public:
  TPlayerButton(TPlayerGlyph glyph, QWidget* parent = nullptr);
  TPlayerGlyph Glyph() const { return FGlyph; }
  QSize sizeHint() const override { return {35, 24}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  TPlayerGlyph FGlyph;
  bool FHot = false;
};

}  // namespace tolbex
