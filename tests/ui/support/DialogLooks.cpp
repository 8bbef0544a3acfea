/*
 * Records a dialog's size and layout problems, marking it as seen.
 */
#include "DialogLooks.h"

#include <QWidget>

#include "UiTestSupport.h"

namespace uitest {

TDialogLooks LookAt(QWidget* dialog) { return {true, dialog->size(), LayoutProblems(dialog)}; }

}  // namespace uitest
