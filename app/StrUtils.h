#pragma once
// Text conversions of the settings file and the command line. They never depend on the C++
// global locale except where a function says so.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolbex {

std::string Trim(std::string_view text);  // without leading and trailing blanks and control characters
bool SameText(std::string_view a, std::string_view b);  // ASCII letters compared without case

// Whole text as an integer (decimal, or hexadecimal after "$" or "0x"), surrounding blanks
// allowed; Default when it is no integer or does not fit.
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);
int64_t StrToInt64Def(std::string_view text, int64_t defaultValue);

// Whole text as a number whose decimal separator may be "." or ",", so that a file written
// under any locale reads back; Default otherwise.
double StrToFloatDefEx(std::string_view text, double defaultValue);

// General decimal form with up to 15 significant digits and the decimal separator of the
// current C locale (LC_NUMERIC).
std::string FloatToText(double value);

}  // namespace tolbex
