#pragma once
// The main window's artwork, drawn in code so that it stays sharp at any scale: the frame,
// the toolbar glyphs and the run button; title and text buttons are the skin's.
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>

#include "HotButton.h"

class QPainter;

namespace tolbex {

enum TTitleGlyph { tbMinimize, tbMaximize, tbRestore, tbClose };
enum TToolGlyph { tgAdd, tgRemove, tgRemoveAll, tgUp, tgDown, tgOptions };
enum TRunGlyph { rbConvert, rbCancel };

// A toolbar or run button that paints itself in its up, hot, down and disabled looks.
class TArtButton : public THotButton {
  Q_OBJECT

public:
  enum TKind { akTool, akRun };
  TArtButton(QWidget* parent, TKind kind, int glyph);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  TKind FKind;
  int FGlyph;
};

// Action names the button for the user and for assistive technologies.
QAbstractButton* MakeTitleButton(QWidget* parent, const char* name, TTitleGlyph glyph, const QString& action);
QAbstractButton* MakeToolButton(QWidget* parent, const char* name, const QString& hint, TToolGlyph glyph);
QAbstractButton* MakeTextButton(QWidget* parent, const char* name, const QString& caption);
QAbstractButton* MakeRunButton(QWidget* parent, const char* name, TRunGlyph glyph, const QString& action);
QWidget* MakeSeparator(QWidget* parent, const char* name);

QIcon ProgramLogo();
QIcon FolderGlyph();
QString HelpMenuStyle();

// The window's background: title bar, side frame, the thin frame around the task list and the
// bottom strip behind the settings.
void PaintMainFrame(QPainter& painter, const QRect& client, const QRect& taskPane);

}  // namespace tolbex
