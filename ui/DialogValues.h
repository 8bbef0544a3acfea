#pragma once
// How the settings dialogs read their typed texts into stored values and show stored values
// again. The dialogs reject nothing: text that does not read falls back to a fixed default,
// so no typed text can leave a task or the settings with a value the engine chokes on.
#include <cstdint>

#include <QtCore/QString>

namespace tolbex {

// The whole text (blanks around it allowed) as a decimal integer; Default when it is empty,
// not a number or does not fit an int.
int NumberOrDefault(const QString& text, int defaultValue);

// Kilobits per second as typed, in bits per second: 0 for text that is no number, and for a
// number whose bit rate would not fit.
int KbpsTextToBps(const QString& text);
// Bits per second shown as whole kilobits (integer division).
QString BpsToKbpsText(int bitsPerSecond);

// Image quality as typed: default 100, stored as a byte, so 300 keeps its low byte (44).
uint8_t ImageQualityFromText(const QString& text);

// Replay count as typed: default 0, never negative.
int LoopTimesFromText(const QString& text);

// Playback speed factor from the speed box's text. Empty text or the box's first item
// (compared without case) is the original speed 1.0; otherwise one trailing "%" is dropped
// and the rest read as a percentage in the user's locale (or with a "." point), 100 when it
// does not read. A percentage that is not a finite number of at least 0 does not read either.
double SpeedFromText(const QString& text, const QString& originalSpeedText);
// True for the factors that mean the original speed (0 and 1).
bool IsOriginalSpeed(double speed);
// A factor as its percentage text: round(speed x 100), halves to even, then "%".
QString SpeedPercentText(double speed);

// An output duration from the duration edit's text (hours:minutes:seconds.milliseconds) in
// time units. Blank places of the mask count as 0, minutes and seconds may be 60 or more as
// the mask lets them be typed; any other text that does not read is 0.
int64_t DurationFromText(const QString& text);
// Time units as the duration edit shows them: "hh:mm:ss.zzz".
QString DurationText(int64_t duration);

}  // namespace tolbex
