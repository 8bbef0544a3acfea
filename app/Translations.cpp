/*
 * Derives an ordered list of languages from the environment, which then serves to install Qt
 * translators, to translate command line texts before an application exists, and to name the
 * language table. An empty list means English, and no translator is loaded for it. The translator
 * for early texts is made once and kept.
 */
#include "Translations.h"

#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTranslator>

#include "AppFolders.h"

namespace tolbex {

namespace {

QString Environment(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// "de_DE.UTF-8@euro" to "de_DE".
QString LocaleName(QString value) {
  const qsizetype cut = value.indexOf(QRegularExpression(QStringLiteral("[.@]")));
  if (cut >= 0) value.truncate(cut);
  return value;
}

bool IsUntranslated(const QString& name) {
  return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX") ||
         name.startsWith(QLatin1String("C."));
}

// "de_DE" adds "de_DE" and then "de", so a regional translation is tried before the general one. A
// name already listed is not repeated: "de_AT" after those two adds only itself.
void AddWithBase(QStringList& list, const QString& name) {
  if (name.isEmpty() || IsUntranslated(name)) return;
  if (!list.contains(name)) list << name;
  const QString base = name.section(QLatin1Char('_'), 0, 0);
  if (!list.contains(base)) list << base;
}

}  // namespace

QStringList UiLanguages() {
  QString locale;
  // The first variable with a value decides, even if that value is C: LC_ALL=C with LANG=de_DE
  // gives English.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = Environment(variable);
    if (!locale.isEmpty()) break;
  }
  locale = LocaleName(locale);
  if (IsUntranslated(locale)) return {};
  // LANGUAGE, when set, is the whole list; it ends at English (the sources') or at C.
  const QStringList entries = Environment("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  QStringList languages;
  for (const QString& entry : entries.isEmpty() ? QStringList{locale} : entries) {
    const QString name = LocaleName(entry);
    // Going on past English would rank later languages above the source texts: "fr:en:de" gives
    // only "fr".
    if (IsUntranslated(name) || name == QLatin1String("en") || name.startsWith(QLatin1String("en_"))) break;
    AddWithBase(languages, name);
  }
  return languages;
}

bool InstallTranslations(QCoreApplication& application, const std::string& folder) {
  const QString ours = QString::fromStdString(folder);
  for (const QString& language : UiLanguages()) {
    // Owned by the application, which keeps it installed for the rest of the program.
    auto program = std::make_unique<QTranslator>(&application);
    // A language the program has no file for is passed over before Qt's is tried, so the two do
    // not end up in different languages.
    if (!program->load(QStringLiteral("tolbex_") + language, ours)) continue;
    auto qt = std::make_unique<QTranslator>(&application);
    // Qt's file may be missing without harm. It is installed first because Qt searches the latest
    // installed translator first.
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(qt.release());
    QCoreApplication::installTranslator(program.release());
    return true;
  }
  return false;
}

QString CmdLineText(const char* source) {
  static constexpr const char* kContext = "tolbex::CmdLine";
  if (QCoreApplication::instance()) return QCoreApplication::translate(kContext, source);
  // Read once, for the few lines printed before the application object.
  static const std::unique_ptr<QTranslator> early = [] {
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QString::fromStdString(ProgramDataDir()) + QStringLiteral("translations/");
    for (const QString& language : UiLanguages())
      if (translator->load(QStringLiteral("tolbex_") + language, folder)) return translator;
    // A failed search is kept too, so later calls do not repeat it.
    return std::unique_ptr<QTranslator>();
  }();
  const QString translated = early ? early->translate(kContext, source) : QString();
  // An unknown text comes back empty from the translator.
  return translated.isEmpty() ? QString::fromUtf8(source) : translated;
}

std::string UiLanguageTableName() {
  const QStringList languages = UiLanguages();
  if (languages.isEmpty()) return "English";
  const QLocale::Language language = QLocale(languages.first()).language();
  if (language == QLocale::C || language == QLocale::AnyLanguage) return "English";
  return QLocale::languageToString(language).toStdString();
}

}  // namespace tolbex
