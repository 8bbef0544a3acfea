#pragma once
#include <stdexcept>
#include <string>

namespace framvex {

// Every failure of the engine and its layers travels as this exception; what() is the text
// the user sees.
class EFramvexError : public std::runtime_error {
public:
  explicit EFramvexError(const std::string& message) : std::runtime_error(message) {}
};

[[noreturn]] void RaiseError(const std::string& text);

}  // namespace framvex
