#pragma once
#include <string.h>

#include <string>

namespace framvex {

// The system's text for an errno value; safe on worker threads, unlike strerror.
inline std::string SystemErrorText(int error) {
  char buffer[256] = {};
  // GNU strerror_r returns the text, which need not be in the buffer.
  return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace framvex
