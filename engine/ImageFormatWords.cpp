/*
 * Turns command-line words into a picture format and a JPEG quality. Both quality functions go
 * through ParseWhole, so a word that IsImageQualityNumber accepts is one ImageQualityOfWord reads
 * as a number.
 */
#include "ImageFormatWords.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

namespace framvex {

std::optional<TGPImageType> ImageFormatOfWord(const std::string& word) {
  std::string w = word;
  std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (w == "png") return gitPNG;
  if (w == "jpeg" || w == "jpg") return gitJPEG;
  if (w == "bmp" || w == "bitmap") return gitBMP;
  return std::nullopt;
}

namespace {

// Optional sign, then decimal digits and nothing else.
bool ParseWhole(const std::string& word, long long& value) {
  const char* begin = word.data();
  const char* end = begin + word.size();
  // from_chars takes no leading plus, so one is skipped here; the next test then refuses "+" alone
  // and "++5".
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || *begin == '+') return false;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (stop != end) return false;
  // On overflow from_chars leaves value unset but moves stop past the digits, so
  // "99999999999999999999" gets this far and becomes LLONG_MAX.
  if (error == std::errc::result_out_of_range) value = *begin == '-' ? LLONG_MIN : LLONG_MAX;
  else if (error != std::errc()) return false;
  return true;
}

}  // namespace

int ImageQualityOfWord(const std::string& word) {
  long long value = 0;
  if (!ParseWhole(word, value) || value == 0) return kDefaultImageQuality;
  // Clamping before the cast turns 3000000000 into INT_MAX, where a bare cast could wrap to a
  // number that looks valid.
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool IsImageQualityNumber(const std::string& word) {
  long long value = 0;
  return ParseWhole(word, value);
}

std::string ImageWordsHelpText() {
  return "The picture format is png, jpeg (or jpg) or bmp (or bitmap), in any letter case.\n"
         "QUALITY is the JPEG quality from 1 to 100; none, 0 or a word that is no number gives " +
         std::to_string(kDefaultImageQuality) + ".\n";
}

}  // namespace framvex
