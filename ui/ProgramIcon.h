#pragma once
// The program's icon for its windows: the same hicolor icons the launcher shows, rendered from
// the program's SVG when it was built.
#include <string>

#include <QtGui/QIcon>

namespace tolbex {

// The hicolor theme folder the icons were installed into, beside the program's data folder
// (share/icons/hicolor/ once installed, icons/hicolor/ in the build tree); ends in "/".
std::string ProgramIconDir();

// Every fixed size found under ProgramIconDir() (its scalable drawing when there are none);
// failing those, the icon theme's "tolbex"; failing that, the painted logo of the title bar.
QIcon ProgramIcon();

}  // namespace tolbex
