#pragma once
// How a string value sits in a persistent object's element so that it reads back byte for byte.
// Text XML can hold goes in as it is; anything else (bytes that are no UTF-8, control characters,
// carriage returns, which every XML reader turns into line feeds) goes in as hexadecimal bytes
// under the attribute bytes="hex".
#include <string>

#include <pugixml.hpp>

namespace tolbex {

// True when Text is UTF-8 made only of characters XML 1.0 allows, without carriage returns.
bool IsPlainXmlText(const std::string& text);

void WriteValueText(pugi::xml_node element, const std::string& value);
// The value an element holds: its text, or the bytes its hexadecimal text spells. Hexadecimal
// that does not decode counts as plain text.
std::string ReadValueText(pugi::xml_node element);

}  // namespace tolbex
