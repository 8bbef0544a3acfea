/*
 * Joins a line edit and a browse button into one field and passes the children's signals on as its
 * own. Focus given to the field goes to the edit through the focus proxy.
 */
#include "ButtonEdit.h"

#include <QEvent>

namespace tolbex {

TButtonEdit::TButtonEdit(QWidget* parent) : QWidget(parent), FEdit(this), FButton(this) {
  FLayout.setContentsMargins(0, 0, 0, 0);
  FLayout.setSpacing(2);
  FLayout.addWidget(&FEdit, 1);
  FLayout.addWidget(&FButton);
  setLayout(&FLayout);
  FButton.setText(QStringLiteral("..."));
  FButton.setAccessibleName(tr("Browse"));
  FButton.setToolTip(tr("Browse"));
  FButton.setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(&FEdit);
  connect(&FButton, &QToolButton::clicked, this, &TButtonEdit::ButtonClicked);
  connect(&FEdit, &QLineEdit::textChanged, this, &TButtonEdit::Changed);
  // Watched only between here and the destructor, while both objects are whole.
  FEdit.installEventFilter(this);
}

TButtonEdit::~TButtonEdit() { FEdit.removeEventFilter(this); }

bool TButtonEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &FEdit && event->type() == QEvent::MouseButtonDblClick && FEdit.isEnabled()) {
    emit DoubleClicked();
    // Consumes the event, so the edit does not also select the word under the mouse.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

QSize TButtonEdit::sizeHint() const {
  const QSize edit = FEdit.sizeHint();
  // The 2 matches the layout's spacing between edit and button.
  return {edit.width() + FButton.sizeHint().width() + 2, edit.height()};
}

}  // namespace tolbex
