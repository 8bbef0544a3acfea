#pragma once
// The user's language for the window, its messages and the command line's texts: chosen from
// the environment as gettext programs choose it, loaded with Qt's translators.
#include <string>

#include <QtCore/QStringList>

class QCoreApplication;

namespace tolbex {

// The languages the user asks for, best first ("de_DE", "de", ...), as gettext reads them:
// LC_ALL, then LC_MESSAGES, then LANG give the locale, and C or POSIX there means untranslated
// English whatever LANGUAGE says; otherwise LANGUAGE's list, when set, is used instead of the
// locale, up to an entry for English or C. Empty: English.
QStringList UiLanguages();

// Installs the program's translation (from Folder, "tolbex_<language>.qm") and Qt's own (for
// the standard dialogs and buttons) for the first language that has one; English, the
// sources' language, needs none. True when one was installed.
bool InstallTranslations(QCoreApplication& application, const std::string& folder);

// A text of tolbex's command line in the user's language. Before the application object exists
// (the help, a refused command line) the program's translation is read from the data folder;
// after it, the installed translators answer. Mark the source with
// QT_TRANSLATE_NOOP("tolbex::CmdLine", ...) for lupdate.
QString CmdLineText(const char* source);

// The language table's name (Languages/<name>.xml) for the user's language, e.g. "German";
// "English" when the user's language is English or unknown.
std::string UiLanguageTableName();

}  // namespace tolbex
