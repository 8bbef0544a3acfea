#pragma once
// The words a command line names a picture format and a JPEG quality with. Both command lines
// and their help texts ask this one rule.
#include <optional>
#include <string>

#include "FramvexExport.h"
#include "graphics/ImageIO.h"

namespace framvex {

// The quality a series gets when none is asked for, or 0.
inline constexpr int kDefaultImageQuality = 90;

// "png", "jpeg" or "jpg", "bmp" or "bitmap", in any letter case; none for any other word.
FRAMVEX_API std::optional<TGPImageType> ImageFormatOfWord(const std::string& word);
// The JPEG quality a command line's QUALITY word asks for: a whole number as it is, except 0,
// which gives kDefaultImageQuality, as does a word that is no number. Numbers beyond an int
// come as INT_MIN or INT_MAX: the caller refuses everything outside 0..100.
FRAMVEX_API int ImageQualityOfWord(const std::string& word);
// Whether Word is a whole number, so that a command line can tell QUALITY from a file name.
FRAMVEX_API bool IsImageQualityNumber(const std::string& word);
// One sentence for the help texts: the format words and what QUALITY means.
FRAMVEX_API std::string ImageWordsHelpText();

}  // namespace framvex
