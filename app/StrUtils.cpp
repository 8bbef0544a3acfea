/*
 * Converts between text and numbers. Both integer readers trim the text and share one template
 * that accepts all of it or nothing; the caller's default stands in for a refusal. Reading does
 * not depend on a locale, while FloatToText takes its separator from the C locale.
 */
#include "StrUtils.h"

#include <charconv>
#include <clocale>
#include <limits>

namespace tolbex {

namespace {
// The cast keeps bytes from 0x80 up, negative where char is signed, from passing as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Parses the whole of text as an integer of type T; false on any leftover or overflow.
template <class T>
bool ParseWholeInt(std::string_view text, T& value) {
  std::string_view t = text;
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  // The sign is already gone, so "-$10" is -16. A bare "0x" stays decimal and fails on the
  // leftover "x"; a bare "$" leaves nothing and fails below.
  if (!t.empty() && t.front() == '$') {
    base = 16;
    t.remove_prefix(1);
  } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  // Refuses a second sign, as in "+-5" or "$-5".
  if (t.empty() || t.front() == '+' || t.front() == '-') return false;
  // Parsed as unsigned magnitude so that the most negative value still fits.
  uint64_t magnitude = 0;
  const auto result = std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
  if (result.ec != std::errc() || result.ptr != t.data() + t.size()) return false;
  using Limits = std::numeric_limits<T>;
  if (negative) {
    // For int32_t this is 2147483647 + 1 = 2147483648, reached without negating the minimum, which
    // would overflow. That magnitude does not fit T as a positive number, so it is answered with
    // the minimum itself.
    const uint64_t limit = static_cast<uint64_t>(-(Limits::min() + 1)) + 1;
    if (magnitude > limit) return false;
    value = magnitude == limit ? Limits::min() : static_cast<T>(-static_cast<T>(magnitude));
  } else {
    if (magnitude > static_cast<uint64_t>(Limits::max())) return false;
    value = static_cast<T>(magnitude);
  }
  return true;
}
}  // namespace

std::string Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
  int32_t value = 0;
  return ParseWholeInt(Trim(text), value) ? value : defaultValue;
}

int64_t StrToInt64Def(std::string_view text, int64_t defaultValue) {
  int64_t value = 0;
  return ParseWholeInt(Trim(text), value) ? value : defaultValue;
}

double StrToFloatDefEx(std::string_view text, double defaultValue) {
  std::string t = Trim(text);
  if (t.empty()) return defaultValue;
  // "1,5" reads as 1.5. A thousands separator is not understood: "1,234.5" becomes "1.234.5",
  // leaves ".5" over and gives the default.
  for (char& c : t) {
    if (c == ',') c = '.';
  }
  size_t start = t.front() == '+' ? 1 : 0;  // from_chars takes "-" but not "+"
  // Once the "+" is skipped, "+-5" would otherwise read as -5.
  if (start == 1 && (t.size() == 1 || t[1] == '-')) return defaultValue;
  double value = 0;
  const auto result = std::from_chars(t.data() + start, t.data() + t.size(), value);
  if (result.ec != std::errc() || result.ptr != t.data() + t.size()) return defaultValue;
  return value;
}

std::string FloatToText(double value) {
  char buffer[64] = {};
  // to_chars writes "." under any locale; 15 digits turn 0.1 into "0.1" without a tail of rounding
  // digits.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  const std::lconv* conv = std::localeconv();
  // Only the first byte of the locale's separator is used.
  const char separator = conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
  if (separator != '.') {
    for (char& c : text) {
      if (c == '.') c = separator;
    }
  }
  return text;
}

}  // namespace tolbex
