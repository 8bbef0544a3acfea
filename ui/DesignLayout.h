#pragma once
// Placing the dialogs' controls at their design positions (96 DPI pixels within the parent).
#include <QAbstractButton>
#include <QComboBox>
#include <initializer_list>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace tolbex::design {

constexpr int kEditHeight = 21;   // edits and combo boxes
constexpr int kCheckHeight = 17;  // check and radio buttons
constexpr int kLabelGap = 6;      // between a label and the control it names

// Control at Left, Top with Width and the edit height, in Parent.
void Place(QWidget& control, QWidget& parent, int left, int top, int width, int height = kEditHeight);
// A check or radio button at Left, Top, wide enough for its text.
void PlaceButton(QAbstractButton& button, QWidget& parent, const QString& text, int left, int top, int width = 0);
// A compound field takes the focus in an edit of its own (an editable combo box's, an edit
// with a browse button): that edit is named Name too, which its label cannot reach.
void NameInnerEdit(QWidget& field, const QString& name);
// A label right-aligned before Buddy, on Buddy's line; it names Buddy for assistive technologies.
void PlaceLabelBefore(QLabel& label, QWidget& buddy, const QString& text);
// A label just after Control, on its line (units such as "kbps").
void PlaceLabelAfter(QLabel& label, QWidget& control, const QString& text);
// A drop-down list of fixed items.
void MakeList(QComboBox& combo, const QStringList& items);
// A frame on Page whose title is the check box Box with Text, standing in the frame's top line.
void PlaceCheckedFrame(QWidget& frame, QAbstractButton& box, QWidget& page, const QString& text);
// Tab goes through Order, one after the other.
void ChainTabOrder(std::initializer_list<QWidget*> order);
// An editable combo box: what is typed stays as typed (no completion, no new items).
void MakeEditable(QComboBox& combo, const QStringList& items);

}  // namespace tolbex::design
