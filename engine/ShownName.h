#pragma once
// File names in the lines a command line prints: a name may hold any byte but "/" and NUL, and a
// newline or an escape sequence printed raw would break the line or drive the terminal.
#include <string>

#include "FramvexExport.h"

namespace framvex {

// Name as it is when it holds no control character; otherwise quoted as a shell reads it back,
// $'...' with \n, \t, \r, \e, \xNN, \\ and \' inside.
FRAMVEX_API std::string ShownName(const std::string& name);
// "name" in double quotes, or ShownName's quoted form when the name needs it.
FRAMVEX_API std::string QuotedName(const std::string& name);
// Text with every occurrence of Name replaced by ShownName(Name) ("Name" in quotes by
// QuotedName(Name)); Text as it is when Name needs no quoting.
FRAMVEX_API std::string WithShownName(std::string text, const std::string& name);

}  // namespace framvex
