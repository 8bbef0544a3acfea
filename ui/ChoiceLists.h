#pragma once
// The fixed items of the lists that the settings dialogs share, in the order of the values
// they stand for.
#include <QStringList>

namespace tolbex {

// Low, Middle, High, Custom: indexes of the video quality.
QStringList VideoQualityChoices();
// Bitmap, JPEG, PNG: indexes of the image type.
QStringList ImageFormatChoices();
// The offered JPEG qualities, best first; any other number may be typed.
QStringList ImageQualityChoices();

}  // namespace tolbex
