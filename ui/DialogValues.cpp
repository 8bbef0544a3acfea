#include "DialogValues.h"

#include <climits>
#include <cmath>
#include <exception>

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include "framvex/util/Rounding.h"
#include "framvex/video/VideoTypes.h"

namespace tolbex {

int NumberOrDefault(const QString& text, int defaultValue) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? value : defaultValue;
}

int KbpsTextToBps(const QString& text) {
  const int kbps = NumberOrDefault(text, 0);
  // A bit rate past the int range would wrap into nonsense (or a negative rate).
  if (kbps > INT_MAX / 1000 || kbps < INT_MIN / 1000) return 0;
  return kbps * 1000;
}

QString BpsToKbpsText(int bitsPerSecond) { return QString::number(bitsPerSecond / 1000); }

uint8_t ImageQualityFromText(const QString& text) {
  return static_cast<uint8_t>(static_cast<unsigned>(NumberOrDefault(text, 100)) & 0xFFu);
}

int LoopTimesFromText(const QString& text) { return std::max(NumberOrDefault(text, 0), 0); }

double SpeedFromText(const QString& text, const QString& originalSpeedText) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.compare(originalSpeedText, Qt::CaseInsensitive) == 0) return 1.0;
  QString number = trimmed;
  if (number.endsWith(QLatin1Char('%'))) number.chop(1);
  number = number.trimmed();
  bool ok = false;
  double percent = QLocale::system().toDouble(number, &ok);
  if (!ok) percent = QLocale::c().toDouble(number, &ok);
  // A negative, infinite or NaN factor has no meaning for a playback speed, and NaN would
  // poison the frame timing: such text reads as not a number.
  if (!ok || !std::isfinite(percent) || percent < 0) percent = 100;
  return percent / 100;
}

bool IsOriginalSpeed(double speed) {
  constexpr double kResolution = 1e-12;
  return std::fabs(speed - 1.0) < kResolution || std::fabs(speed) < kResolution;
}

QString SpeedPercentText(double speed) {
  // Formatted from the double, so a huge factor cannot overflow an integer on its way.
  return QString::number(framvex::RoundHalfEven(speed * 100), 'f', 0) + QLatin1Char('%');
}

int64_t DurationFromText(const QString& text) {
  // Blank places first: a mask edit shows them as spaces or "_" at fixed places.
  QString filled = text;
  filled.replace(QLatin1Char('_'), QLatin1Char('0'));
  filled.replace(QLatin1Char(' '), QLatin1Char('0'));
  static const QRegularExpression maskShape(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2})(?:\\.(\\d{1,3}))?$"));
  const QRegularExpressionMatch match = maskShape.match(filled);
  if (match.hasMatch()) {
    const int64_t hours = match.captured(1).toLongLong();
    const int64_t minutes = match.captured(2).toLongLong();
    const int64_t seconds = match.captured(3).toLongLong();
    QString milli = match.captured(4);
    while (milli.size() < 3) milli.append(QLatin1Char('0'));
    const int64_t millis = milli.toLongLong();
    return ((hours * 60 + minutes) * 60 + seconds) * framvex::Unit_Nano + millis * (framvex::Unit_Nano / 1000);
  }
  try {
    return framvex::StrToPTS(filled.toStdString(), 3);
  } catch (const std::exception&) {
    return 0;
  }
}

QString DurationText(int64_t duration) { return QString::fromStdString(framvex::FormatPTS(duration, 3)); }

}  // namespace tolbex
