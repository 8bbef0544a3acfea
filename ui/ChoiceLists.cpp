/*
 * Builds the item texts of the shared settings lists anew on each call, so the translated ones
 * follow the language in force at that moment.
 */
#include "ChoiceLists.h"

#include <QtCore/QCoreApplication>

namespace tolbex {

QStringList VideoQualityChoices() {
  // Listed by index: the texts are only what the user reads.
  return {QCoreApplication::translate("tolbex::ChoiceLists", "Low"),
          QCoreApplication::translate("tolbex::ChoiceLists", "Middle"),
          QCoreApplication::translate("tolbex::ChoiceLists", "High"),
          QCoreApplication::translate("tolbex::ChoiceLists", "Custom")};
}

// Not passed through translate, so these names stay the same in every language.
QStringList ImageFormatChoices() { return {QStringLiteral("Bitmap"), QStringLiteral("JPEG"), QStringLiteral("PNG")}; }

QStringList ImageQualityChoices() {
  return {QStringLiteral("100"), QStringLiteral("90"), QStringLiteral("85"),
          QStringLiteral("80"),  QStringLiteral("70"), QStringLiteral("60")};
}

}  // namespace tolbex
