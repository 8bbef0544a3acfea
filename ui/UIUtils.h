#pragma once
// Functions that all windows share: quiet value setting, enabling groups of controls, the
// video-format list, the work area, frame pictures, skin files and edge resizing.
#include <optional>
#include <string>

#include <QRect>
#include <QString>
#include <QVariant>

#include "framvex/video/VideoTypes.h"

class QComboBox;
class QWidget;

namespace tolbex {

class TImage;

// Widths and heights in pixels of the places where a window may be resized by its edges.
struct TResizeBorders {
  int LeftWidth = 0;
  int RightWidth = 0;
  int TopHeight = 0;
  int BottomHeight = 0;
  int TopLeftWidth = 0;
  int TopLeftHeight = 0;
  int BottomLeftWidth = 0;
  int BottomLeftHeight = 0;
  int TopRightWidth = 0;
  int TopRightHeight = 0;
  int BottomRightWidth = 0;
  int BottomRightHeight = 0;
};

// Answers of the edge hit test, with the window system's classic numbers.
enum THitTest : int {
  htNone = 0,  // no edge here: the window's ordinary handling applies
  htLeft = 10,
  htRight = 11,
  htTop = 12,
  htTopLeft = 13,
  htTopRight = 14,
  htBottom = 15,
  htBottomLeft = 16,
  htBottomRight = 17,
};

// The edge or corner under Pos (client coordinates) of a client of Size; corners first, then
// right, left, top, bottom. Right and bottom bounds are exclusive.
THitTest ResizeHitTest(const TResizeBorders& borders, QSize clientSize, QPoint pos);
// The edges a system resize starts from for an answer; none for htNone.
Qt::Edges EdgesOfHitTest(THitTest hit);
// The title strip hands a drag to the window system only this close to its top.
constexpr int kTitleDragHeight = 28;
constexpr bool IsTitleDragPoint(int y) { return y <= kTitleDragHeight; }

// Sets a control's value without its change or click signal firing. Combo box: an integer
// selects by index; a text selects the item with that text in a list-only combo (none when
// absent) and sets the edit text of an editable one. Check and radio buttons take a Boolean,
// the colour edit a 0x00BBGGRR colour, edits and labels a text or number, spin boxes and
// sliders a number.
void QuietSetValue(QWidget* control, const QVariant& value);
// Enables or disables every control inside Container, depth first; Container keeps its state.
void EnableChildren(QWidget* container, bool enabled);

// "<description> (*<extension>)" for each offered format, the format kept with the item; the
// first is selected.
void FillVideoFormatList(QComboBox* combo);
// Selects the first item of Format; leaves the selection when no item has it.
void SelectVideoFormat(QComboBox* combo, framvex::TVideoFormat format);
// The selected item's format; AVI when nothing is selected.
framvex::TVideoFormat GetSelectedVideoFormat(const QComboBox* combo);

// Where a hidden panel sits, for the work area rule.
enum TTaskbarAnchor : int { taLeft = 0, taTop = 1, taRight = 2, taBottom = 3, taNone = -1 };
// The maximised-window rectangle from a screen's available area: one pixel wider and taller,
// and with an auto-hiding panel one pixel kept free on its edge so the panel can still appear.
QRect WorkAreaFrom(const QRect& available, bool panelAutoHides, TTaskbarAnchor anchor);
// The work area of the screen Window is on (the primary screen without a window).
QRect GetWorkArea(const QWidget* window = nullptr);

// Sizes the eight frame pictures to their pictures and pins them to their parent's edges and
// corners.
void LayoutFrameImages(TImage* left, TImage* right, TImage* top, TImage* bottom, TImage* topLeft,
                       TImage* topRight, TImage* bottomLeft, TImage* bottomRight);

// Skin file names: "<prefix>.<component>[.<state>]" with extension jpg or bmp.
struct TSkinFileName {
  std::string Component;
  std::string State;  // empty, or what follows the component's dot
};
// Empty when PlainName (no folder, no extension) does not begin with Prefix (case-sensitive).
std::optional<TSkinFileName> ParseSkinFileName(const std::string& plainName, const std::string& prefix);
// Loads SkinDir's *.jpg and *.bmp files for Form's components named by Prefix files: pictures
// into TImage components, bmp state pictures into TzvoButton components. Anything else is
// skipped. Raises the picture loader's error for a file that does not read as a picture.
void LoadSkinFiles(QWidget* form, const std::string& prefix, const std::string& skinDir);

// Gives a window a round-rectangle shape whose corners are quarter ellipses of CornerEllipse.
void MakeRoundRectForm(QWidget* window, int cornerEllipse);

}  // namespace tolbex
