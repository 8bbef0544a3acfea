#include "DesignLayout.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace tolbex::design {

namespace {
int TextWidth(const QWidget& widget, const QString& text) {
  // A little slack: the design font may be replaced by one with wider glyphs.
  return QFontMetrics(widget.font()).horizontalAdvance(text) + 4;
}
}  // namespace

void Place(QWidget& control, QWidget& parent, int left, int top, int width, int height) {
  // Moving a widget to a new parent hides it; one added to a window already on screen must be
  // shown afterwards.
  control.setParent(&parent);
  control.setGeometry(left, top, width, height);
}

void PlaceButton(QAbstractButton& button, QWidget& parent, const QString& text, int left, int top, int width) {
  button.setParent(&parent);
  button.setText(text);
  // Measured after the text is set, since the hint depends on it. The given width is only a
  // minimum: 100 stays 100 for a hint of 80, and the default 0 takes the hint.
  const int natural = button.sizeHint().width();
  button.setGeometry(left, top, std::max(width, natural), kCheckHeight);
}

void NameInnerEdit(QWidget& field, const QString& name) {
  const QString plain = QString(name).remove(QLatin1Char('&'));
  if (auto* combo = qobject_cast<QComboBox*>(&field); combo && combo->lineEdit()) combo->lineEdit()->setAccessibleName(plain);
  else if (QWidget* proxy = field.focusProxy()) proxy->setAccessibleName(plain);
}

void PlaceLabelBefore(QLabel& label, QWidget& buddy, const QString& text) {
  label.setParent(buddy.parentWidget());
  label.setText(text);
  label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label.setBuddy(&buddy);
  // A compound field (an edit with its browse button) takes the focus in its edit, which is
  // named by the label too: the label is not the edit's own sibling.
  NameInnerEdit(buddy, text);
  const int width = TextWidth(label, text);
  // A longer word (another language) may take a little of the gap rather than run out of the
  // frame holding it.
  const int left = std::max(buddy.x() - kLabelGap - width, std::min(0, buddy.x() - 2 - width));
  label.setGeometry(left, buddy.y(), width, kEditHeight);
}

void PlaceLabelAfter(QLabel& label, QWidget& control, const QString& text) {
  label.setParent(control.parentWidget());
  label.setText(text);
  label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label.setGeometry(control.x() + control.width() + 4, control.y(), TextWidth(label, text), kEditHeight);
}

void MakeList(QComboBox& combo, const QStringList& items) {
  combo.setEditable(false);
  combo.addItems(items);
}

void PlaceCheckedFrame(QWidget& frame, QAbstractButton& box, QWidget& page, const QString& text) {
  Place(frame, page, 16, 14, 368, 203);
  PlaceButton(box, page, text, 24, 12);
  // The box spans y 12 to 29 across the frame's top edge at 14. Its filled background hides the
  // line behind the text, and raising it keeps it above the frame.
  box.setBackgroundRole(QPalette::Window);
  box.setAutoFillBackground(true);
  box.raise();
}

// Links neighbours pairwise: A, B, C gives A to B, then B to C. Qt needs both widgets of a pair in
// the same window, so call this after placing them.
void ChainTabOrder(std::initializer_list<QWidget*> order) {
  QWidget* previous = nullptr;
  for (QWidget* widget : order) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void MakeEditable(QComboBox& combo, const QStringList& items) {
  combo.setEditable(true);
  combo.addItems(items);
  // Inline completion would turn a typed "15" into "150%", and Enter would add items.
  combo.setCompleter(nullptr);
  combo.setInsertPolicy(QComboBox::NoInsert);
}

}  // namespace tolbex::design
