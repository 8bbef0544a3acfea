/*
 * Turns names that hold control characters into one-line quoted text and leaves the rest alone.
 * NeedsQuoting decides for all three public functions, so they agree on which names are escaped.
 */
#include "ShownName.h"

#include <cstdio>

namespace framvex {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool NeedsQuoting(const std::string& name) {
  for (const char c : name)
    if (IsControl(static_cast<unsigned char>(c))) return true;
  return false;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // Steps past the inserted text, so a replacement is not searched again.
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

}  // namespace

std::string ShownName(const std::string& name) {
  if (!NeedsQuoting(name)) return name;
  std::string shown = "$'";
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\n': shown += "\\n"; break;
      case '\t': shown += "\\t"; break;
      case '\r': shown += "\\r"; break;
      case 0x1B: shown += "\\e"; break;
      case '\\': shown += "\\\\"; break;
      case '\'': shown += "\\'"; break;
      default:
        // Bytes from 0x80 up are not control characters here, so UTF-8 passes unchanged; byte 0x01
        // becomes \x01.
        if (IsControl(c)) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          shown += hex;
        } else {
          shown += ch;
        }
    }
  }
  return shown + "'";
}

std::string QuotedName(const std::string& name) { return NeedsQuoting(name) ? ShownName(name) : "\"" + name + "\""; }

std::string WithShownName(std::string text, const std::string& name) {
  if (name.empty() || !NeedsQuoting(name)) return text;
  // The quoted form goes first, or its double quotes would stay around $'...'. The shown form
  // holds no control character, so the second pass cannot match inside it.
  ReplaceAll(text, "\"" + name + "\"", ShownName(name));
  ReplaceAll(text, name, ShownName(name));
  return text;
}

}  // namespace framvex
