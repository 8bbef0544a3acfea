#pragma once
// The program's own skin, drawn with QPainter so that it stays sharp at any scale factor.
#include <QColor>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;
class QPalette;

namespace tolbex {

namespace skin {
// Window and text colours of the skinned windows.
inline const QColor kFormText{70, 70, 70};          // the base form's font colour
inline const QColor kOutline{0x6f, 0x86, 0xa3};     // the rounded outer line
inline const QColor kTitleTop{0xfb, 0xfc, 0xfe};    // title strip gradient
inline const QColor kTitleBottom{0xdc, 0xe5, 0xf0};
inline const QColor kBorderFill{0xe9, 0xef, 0xf6};  // left, right and bottom frame bands
inline const QColor kInnerLine{0xc3, 0xcf, 0xdd};   // between the frame and the white client
inline const QColor kAccent{0x2f, 0x6f, 0xc0};
inline const QColor kCloseHot{0xd9, 0x3b, 0x3b};
inline const QColor kDisabledText{150, 150, 150};  // texts of switched-off controls
inline const QColor kFocusMark{0x1a, 0x5c, 0xc4};        // keyboard focus on a light face
inline const QColor kFocusMarkOnDark{0xff, 0xff, 0xff};  // keyboard focus on a dark or coloured face
}  // namespace skin

// Gives Colours' window, edit and button texts Text, and the grey of switched-off controls
// in the disabled state, so a window's own text colour never makes them look enabled.
void SetFormTextColours(QPalette& colours, const QColor& text);

// Frame band thicknesses of a dialog, from its edge pictures.
struct TFrameMetrics {
  int Left = 11;
  int Right = 11;
  int Top = 32;
  int Bottom = 12;
};

enum class TButtonState { Up, Hot, Down, Disabled, StayDown };
enum class TButtonArt { Push, TitleMin, TitleMax, TitleRestore, TitleClose };

// The whole frame of a skinned window of FormSize: title strip, side and bottom bands and the
// rounded outline whose corners follow a round rectangle of CornerEllipse.
void PaintWindowFrame(QPainter& painter, QSize formSize, const TFrameMetrics& frame, int cornerEllipse);
// A push button face (without caption) in Rect.
void PaintPushButton(QPainter& painter, const QRectF& rect, TButtonState state, bool focused);
// The keyboard focus mark: a solid ring Width pixels wide just inside Outer. Outer lies on
// whole pixels, so the ring's straight edges cover whole device pixels at any integer scale.
void PaintFocusMark(QPainter& painter, const QRect& outer, qreal radius, const QColor& colour, int width = 2);
// A title-strip button (minimise, maximise, restore, close) in Rect.
void PaintTitleButton(QPainter& painter, const QRectF& rect, TButtonArt art, TButtonState state);
// The program's 16 x 16 title icon, scaled to Rect.
void PaintAppIcon(QPainter& painter, const QRectF& rect);
// A 32 x 32 warning sign (triangle with exclamation mark), scaled to Rect.
void PaintWarningIcon(QPainter& painter, const QRectF& rect);
// The About banner: a title and a subtitle over a gradient, scaled to Rect (designed 387 x 85).
void PaintAboutBanner(QPainter& painter, const QRectF& rect, const QString& title, const QString& subtitle);

}  // namespace tolbex
