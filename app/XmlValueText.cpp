/*
 * Chooses between plain text and hexadecimal for a string value in an XML element. Writing decodes
 * the value as UTF-8 and tests each code point; one that fails sends the whole value to
 * hexadecimal, marked by an attribute. Reading goes by that attribute alone and does not examine
 * the text to guess its form.
 */
#include "XmlValueText.h"

#include <cstdint>

namespace tolbex {

namespace {

// Writer and reader share these two words; with other values, hexadecimal already saved would be
// read as plain text.
constexpr const char* kEncodingAttribute = "bytes";
constexpr const char* kHexEncoding = "hex";

// The code point of the UTF-8 sequence at Text[Pos], advancing Pos; -1 for a malformed,
// overlong or surrogate sequence.
int32_t NextCodePoint(const std::string& text, size_t& pos) {
  const auto lead = static_cast<uint8_t>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  int32_t code = 0;
  // The smallest code that needs this length. C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  int32_t lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    code = lead & 0x1F;
    lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    code = lead & 0x0F;
    lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    code = lead & 0x07;
    lowest = 0x10000;
  } else {
    return -1;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size()) return -1;
    const auto next = static_cast<uint8_t>(text[pos]);
    if ((next & 0xC0) != 0x80) return -1;
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (next & 0x3F);
    ++pos;
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

// The Char production of XML 1.0, less the carriage return.
bool IsXmlChar(int32_t code) {
  // The -1 of a malformed sequence ends here too and is refused.
  if (code < 0x20) return code == '\t' || code == '\n';
  return (code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// On false, bytes may already hold the pairs decoded before the bad one.
bool DecodeHex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>((high << 4) | low);
  }
  return true;
}

}  // namespace

bool IsPlainXmlText(const std::string& text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (!IsXmlChar(NextCodePoint(text, pos))) return false;
  }
  return true;
}

void WriteValueText(pugi::xml_node element, const std::string& value) {
  if (IsPlainXmlText(value)) {
    // Plain text has no zero byte, so c_str() does not cut it short.
    element.text().set(value.c_str());
    return;
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(value.size() * 2);
  for (const char c : value) {
    // Unsigned, so that 0xE9 gives the digits E and 9; a negative char would index outside the
    // table.
    const auto byte = static_cast<uint8_t>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  // The attribute is added without looking for an existing one, so the element should not carry it
  // yet.
  element.append_attribute(kEncodingAttribute) = kHexEncoding;
  element.text().set(hex.c_str());
}

std::string ReadValueText(pugi::xml_node element) {
  std::string text = element.text().get();
  // A missing attribute reads as an empty string, which means plain text.
  if (std::string(element.attribute(kEncodingAttribute).value()) != kHexEncoding) return text;
  std::string bytes;
  return DecodeHex(text, bytes) ? bytes : text;
}

}  // namespace tolbex
