#pragma once
#include <stdexcept>
#include <string>
#include "framvex/FramvexExport.h"

namespace framvex {

// Every failure of the engine and its layers travels as this exception; what() is the text
// the user sees.
class FRAMVEX_API EFramvexError : public std::runtime_error {
public:
  explicit EFramvexError(const std::string& message) : std::runtime_error(message) {}
};

// What a converter raises when it notices the run's cancel request; its text is what the user
// sees for the interrupted task.
class FRAMVEX_API ECancelled : public EFramvexError {
public:
  ECancelled() : EFramvexError("User Cancel") {}
};

[[noreturn]] FRAMVEX_API void RaiseError(const std::string& text);

}  // namespace framvex
