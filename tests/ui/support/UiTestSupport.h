#pragma once
// Helpers of the window tests: answering a modal dialog from inside its event loop, and a
// check that a window shows every control whole.
#include <functional>
#include <string>

#include <QStringList>

class QComboBox;
class QWidget;

namespace uitest {

// Runs Act on the next modal dialog once it is shown, exposed and the active window (polling
// from a timer): the keyboard focus has then settled where the dialog puts it, as a user finds
// it. Act gets the dialog. The watch ends with the test function (or data row) that set it, so
// that a dialog that never came cannot be answered by a later test.
void WhenModalShown(std::function<void(QWidget* dialog)> act);

// What is wrong with the layout of a shown window: a visible control that reaches outside the
// window's client, a label or button whose text needs more room than it has, a drop-down any
// of whose items would be cut when chosen, a list whose columns reach past its width. Empty
// when all is well.
QStringList LayoutProblems(QWidget* window);

// The window's texts in the language the environment asks for (LC_ALL, LANG, LANGUAGE), from
// the build's translations, as the program installs them; the looks tests run once per
// shipped language this way. The language's code ("de"), empty for English.
QString UseEnvironmentLanguage();

// The items of Combo whose text would not show whole in the closed box once chosen.
QStringList ClippedComboItems(const QComboBox* combo);

// A language file Name.xml in Folder with the given OK and Cancel texts; an empty text leaves
// that key out.
void WriteLanguageFile(const std::string& folder, const std::string& name, const std::string& okText,
                       const std::string& cancelText);

}  // namespace uitest
