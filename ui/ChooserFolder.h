#pragma once
// Where the dialogs' file and folder choosers open.
#include <QtCore/QStandardPaths>
#include <QtCore/QString>

namespace tolbex {

// The path a chooser starts at for the text of its edit: the file itself when the text names
// an existing file (so the chooser selects it), the folder when it names one, else the
// nearest existing folder above an absolute path; for empty or relative text the user's
// Fallback folder, or home when there is none.
QString ChooserStartPath(const QString& editText, QStandardPaths::StandardLocation fallback);

}  // namespace tolbex
