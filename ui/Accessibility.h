#pragma once
// What assistive technologies (a screen reader over AT-SPI) learn of the program's own widgets
// beyond what Qt reads from their classes: the roles of the main window and the preview, the
// window's busy state during a run, and announcements.
#include <QString>

class QWidget;

namespace tolbex {

// Installs the program's accessibility factory once; every window calls it before it is read.
void InstallAccessibility();

// Tells assistive technologies that Window's busy state changed (a run started or ended).
void NotifyBusyChanged(QWidget* window);

// Gives Source the name Text and announces it: a summary that is shown should also be heard.
void Announce(QWidget* source, const QString& text);

}  // namespace tolbex
