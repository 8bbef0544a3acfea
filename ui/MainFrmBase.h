/*
 * Gives the main window its QDialog base and two virtual hooks, whose defaults report no resize
 * borders and do nothing for large fonts.
 */
#pragma once
// What the main window derives from.
#include <QtWidgets/QDialog>

namespace tolbex {

struct TResizeBorders {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
  int TopLeftWidth = 0, TopLeftHeight = 0, BottomLeftWidth = 0, BottomLeftHeight = 0;
  int TopRightWidth = 0, TopRightHeight = 0, BottomRightWidth = 0, BottomRightHeight = 0;
};

class TMainFormBase : public QDialog {
public:
  using QDialog::QDialog;
  virtual bool GetResizeBorders(TResizeBorders&) { return false; }
  virtual void LayoutLargeFonts() {}
};

}  // namespace tolbex
