#pragma once
// What a looks test notes of a shown dialog: that it appeared, its size and its layout faults.
#include <QSize>
#include <QStringList>

class QWidget;

namespace uitest {

struct TDialogLooks {
  bool Seen = false;
  QSize Size;
  QStringList Problems;  // as LayoutProblems gives them
};

TDialogLooks LookAt(QWidget* dialog);

}  // namespace uitest
