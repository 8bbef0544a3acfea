#pragma once
// A box that ticks or clears a whole list and shows the list's state: all ticked, none, or
// some (the third state). The user's click never leads to "some": from "some" or "none" it
// ticks, from "all" it clears.
#include <QtWidgets/QCheckBox>

namespace tolbex {

class TCheckAllBox : public QCheckBox {
  Q_OBJECT

public:
  TCheckAllBox(const QString& text, QWidget* parent);

protected:
  void nextCheckState() override;
};

}  // namespace tolbex
