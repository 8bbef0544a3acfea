/*
 * Builds each list afresh per call, in untranslated text. Inserting or moving an entry shifts the
 * index of those after it, which matters wherever indexes are stored.
 */
#include "ChoiceLists.h"

namespace tolbex {

QStringList VideoQualityChoices() {
  return {QStringLiteral("Low"), QStringLiteral("Middle"), QStringLiteral("High"), QStringLiteral("Custom")};
}

QStringList ImageFormatChoices() { return {QStringLiteral("Bitmap"), QStringLiteral("JPEG"), QStringLiteral("PNG")}; }

QStringList ImageQualityChoices() {
  return {QStringLiteral("100"), QStringLiteral("90"), QStringLiteral("85"),
          QStringLiteral("80"),  QStringLiteral("70"), QStringLiteral("60")};
}

}  // namespace tolbex
