#pragma once
// The user's runtime folder (XDG_RUNTIME_DIR), which Qt and the single-instance check use. A
// farm job or a cron shell often has none; Qt then warns on every start.
#include <string>

namespace tolbex {

// When XDG_RUNTIME_DIR is unset or empty: sets it to a private folder of this user's own under
// Temp ("tolbex-runtime-UID", mode 0700, the same on every start so that instances still find
// each other), made when missing. A folder of that name that is not this user's private one is
// left alone and a fresh one made instead. Returns the folder set, empty when none was needed
// or none could be made (Qt then says so itself).
std::string UsePrivateRuntimeFolder(const std::string& temp);

}  // namespace tolbex
