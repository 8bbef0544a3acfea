/*
 * Holds the table of container formats and converts between time text and 64-bit counts of
 * microseconds. The table is built by a constexpr function and indexed by format ordinal. StrToPTS
 * trims and splits the text and hands each piece to ParseField; bad input ends in BadTime, which
 * raises an error and doesn't return. FormatPTS goes the other way, rounding to the requested
 * decimals, and may print a leading minus that StrToPTS refuses.
 */
#include "framvex/video/VideoTypes.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "framvex/util/Errors.h"

namespace framvex {

namespace {

constexpr std::array<TVideoFormatInfo, VIDEO_FORMAT_COUNT> MakeFormatTable() {
  std::array<TVideoFormatInfo, VIDEO_FORMAT_COUNT> table{};
  // Every slot first gets its own ordinal and empty strings, so a format without a set call below
  // still has readable text fields.
  for (int ordinal = 0; ordinal < VIDEO_FORMAT_COUNT; ++ordinal)
    table[ordinal] = {static_cast<TVideoFormat>(ordinal), "", "", ""};
  auto set = [&table](TVideoFormat format, const char* ext, const char* name, const char* muxer) {
    table[format] = {format, ext, name, muxer};
  };
  set(vf3GP, ".3gp", "3GP", "3gp");
  set(vf3G2, ".3g2", "3G2", "3g2");
  set(vfAMV, ".amv", "AMV", "amv");
  set(vfASF, ".asf", "ASF", "asf");
  set(vfAVI, ".avi", "AVI", "avi");
  set(vfFLV, ".flv", "FLV", "flv");
  set(vfIPod, ".mp4", "iPod", "ipod");
  set(vfMKV, ".mkv", "MKV", "matroska");
  set(vfMOV, ".mov", "MOV", "mov");
  set(vfMP4, ".mp4", "MP4", "mp4");
  set(vfPSP, ".mp4", "PSP", "psp");
  set(vfRM, ".rm", "RealMedia", "rm");
  set(vfSWF, ".swf", "SWF", "swf");
  set(vfWMV, ".wmv", "WMV", "asf");
  set(vfMPEG1, ".mpg", "MPEG-1", "mpeg");
  // "vob" is FFmpeg's MPEG-2 program stream muxer; "mpeg" writes MPEG-1 system streams.
  set(vfMPEG2PS, ".mpg", "MPEG-2 PS", "vob");
  set(vfMPEG2TS, ".ts", "MPEG-2 TS", "mpegts");
  set(vfOGG, ".ogv", "OGG", "ogg");
  return table;
}

// Callers carry on without a return after this call, so RaiseError must not return.
[[noreturn]] void BadTime(const std::string& text, const char* why) {
  RaiseError("Invalid time \"" + text + "\": " + why + " (expected hh:mm:ss.zzz)");
}

// Digits only, at least one; at most MaxDigits so that the sum cannot overflow.
int64_t ParseField(const std::string& whole, const std::string& field, size_t maxDigits) {
  if (field.empty()) BadTime(whole, "a field is empty");
  if (field.size() > maxDigits) BadTime(whole, "a field has too many digits");
  int64_t value = 0;
  for (const char c : field) {
    // The cast matters: isdigit is undefined for a negative char, which bytes above 127 can be.
    if (!std::isdigit(static_cast<unsigned char>(c))) BadTime(whole, "only digits, ':' and '.' are allowed");
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// constinit forces the table to be built at compile time, so other static initializers can read it
// without depending on initialization order.
constinit const std::array<TVideoFormatInfo, VIDEO_FORMAT_COUNT> ALL_VFS = MakeFormatTable();

// "1:02:03.5" splits into 1, 02, 03 and the fraction 5. The seconds run 1, 62, 3723, the fraction
// becomes 500000, and the result is 3723500000.
int64_t StrToPTS(const std::string& text, int /*decimals*/) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  const std::string body = text.substr(first, last - first);
  if (body.empty()) BadTime(text, "it is empty");

  std::string secondsField = body;
  std::string fraction;
  const auto dot = body.find('.');
  if (dot != std::string::npos) {
    secondsField = body.substr(0, dot);
    fraction = body.substr(dot + 1);
    if (fraction.empty()) BadTime(text, "no digits after the point");
    // Unit_Nano resolves microseconds: six digits at most.
    if (fraction.size() > 6) BadTime(text, "more than 6 digits after the point");
  }

  std::vector<std::string> fields;
  size_t start = 0;
  // Empty pieces are kept, so "1::5", "5:" and ".5" reach ParseField with an empty field and are
  // refused.
  for (;;) {
    const auto colon = secondsField.find(':', start);
    fields.push_back(secondsField.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (fields.size() > 3) BadTime(text, "more than three fields");

  // The leading field may exceed its usual range ("90.5" seconds, "75:00" minutes); the
  // fields after it are minutes and seconds and stay below 60.
  int64_t seconds = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Nine digits in the leading field stay in range: even as hours they make about 3.6e18
    // microseconds, below the int64_t limit of about 9.2e18.
    const int64_t value = ParseField(text, fields[i], i == 0 ? 9 : 2);
    if (i > 0 && value >= 60) BadTime(text, "minutes and seconds must be below 60");
    seconds = seconds * 60 + value;
  }
  int64_t micro = 0;
  if (!fraction.empty()) {
    micro = ParseField(text, fraction, 6);
    // Pads on the right, since "5" after the point means 500000 microseconds, not 5.
    for (size_t i = fraction.size(); i < 6; ++i) micro *= 10;
  }
  return seconds * Unit_Nano + micro;
}

std::string FormatPTS(int64_t value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 6) decimals = 6;
  const bool negative = value < 0;
  // Magnitude in unsigned arithmetic so that INT64_MIN has one too.
  uint64_t units = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // The step is the size of the last shown digit in microseconds: 1000 for 3 decimals, 1000000 for
  // none.
  uint64_t step = 1;
  for (int i = decimals; i < 6; ++i) step *= 10;
  // Round to the shown precision, halves to even.
  uint64_t steps = units / step;
  const uint64_t rest = units % step;
  // With no decimals 1.5 s becomes 2 and 2.5 s stays 2. Rounding comes before the split into
  // fields so that a carry spreads: 59.9996 s at 3 decimals prints as 00:01:00.000.
  if (rest * 2 > step || (rest * 2 == step && (steps & 1))) ++steps;
  // A negative value that rounds to zero prints without a minus.
  const bool showMinus = negative && steps > 0;
  const uint64_t perSecond = static_cast<uint64_t>(Unit_Nano) / step;
  const uint64_t fractionPart = steps % perSecond;
  const uint64_t totalSeconds = steps / perSecond;
  char text[64] = {};
  // Two digits is only the minimum width, so 100 hours or more print in full.
  int length = std::snprintf(text, sizeof text, "%s%02" PRIu64 ":%02" PRIu64 ":%02" PRIu64, showMinus ? "-" : "",
                             totalSeconds / 3600, totalSeconds / 60 % 60, totalSeconds % 60);
  if (decimals > 0)
    std::snprintf(text + length, sizeof text - length, ".%0*" PRIu64, decimals, fractionPart);
  return text;
}

}  // namespace framvex
