#pragma once
// Helpers of the settings dialogs' tests: a private home for the settings file, what a control
// shows, and the order Tab walks.
#include <QtCore/QString>

class QWidget;

namespace dialogtest {

// Points XDG_DATA_HOME and XDG_RUNTIME_DIR of this test process at a folder of its own
// (made once, removed at exit), before anything reads them, and returns it ending in "/".
const QString& UseDialogTestHome();

// The text a control shows: a combo box's current text, an edit's text, a button's checked
// state as "checked" or "unchecked".
QString ShownText(const QWidget* control);

// The widgets a user reaches with Tab from First on, in order, until the chain comes back.
// Only widgets of First's window that are visible and enabled count.
QList<QWidget*> TabChain(QWidget* first);
// "" when Widgets are in reading order (top to bottom, rows of nearly equal top left to
// right, in window coordinates), else the first pair out of order.
QString ReadingOrderFault(const QList<QWidget*>& widgets);

}  // namespace dialogtest
