/*
 * Turns an error text into a thrown EFramvexError, never returning.
 */
#include "framvex/util/Errors.h"

namespace framvex {

void RaiseError(const std::string& text) { throw EFramvexError(text); }

}  // namespace framvex
