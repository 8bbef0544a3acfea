// The user's language from the environment, as gettext programs read it, and the shipped
// translations: each loads, and the language table names its file.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTranslator>

#include "Translations.h"

namespace tolbex {
namespace {

// Sets the locale variables for one case and puts the old values back after it.
class TLocaleEnvironment {
public:
  TLocaleEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      FSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  ~TLocaleEnvironment() {
    for (const auto& [name, value] : FSaved) {
      if (value)
        ::setenv(name, value->c_str(), 1);
      else
        ::unsetenv(name);
    }
  }
  void Set(const char* name, const char* value) { ::setenv(name, value, 1); }

  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

private:
  std::vector<std::pair<const char*, std::optional<std::string>>> FSaved;
};

TEST(TranslationsTest, TheEnvironmentChoosesTheLanguageAsGettextDoes) {
  struct TCase {
    const char* LcAll;
    const char* LcMessages;
    const char* Lang;
    const char* Language;
    QStringList Expected;
    const char* Table;
  };
  const TCase cases[] = {
      {"", "", "", "", {}, "English"},
      {"", "", "de_DE.UTF-8", "", {"de_DE", "de"}, "German"},
      {"", "", "fr_CA.UTF-8@euro", "", {"fr_CA", "fr"}, "French"},
      // LC_ALL wins over LANG, LC_MESSAGES over LANG.
      {"C", "", "de_DE.UTF-8", "", {}, "English"},
      {"C.UTF-8", "", "de_DE.UTF-8", "", {}, "English"},
      {"es_ES.UTF-8", "", "de_DE.UTF-8", "", {"es_ES", "es"}, "Spanish"},
      {"", "fr_FR.UTF-8", "de_DE.UTF-8", "", {"fr_FR", "fr"}, "French"},
      // LANGUAGE is the list, as long as the locale is not C ...
      {"", "", "de_DE.UTF-8", "fr:es", {"fr", "es"}, "French"},
      {"C", "", "", "de", {}, "English"},
      // ... and it ends at English or C.
      {"", "", "de_DE.UTF-8", "C", {}, "English"},
      {"", "", "de_DE.UTF-8", "en_GB:de", {}, "English"},
      {"", "", "de_DE.UTF-8", "es:en:fr", {"es"}, "Spanish"},
      {"", "", "en_US.UTF-8", "", {}, "English"},
  };
  for (const TCase& c : cases) {
    TLocaleEnvironment environment;
    const std::pair<const char*, const char*> values[] = {
        {"LC_ALL", c.LcAll}, {"LC_MESSAGES", c.LcMessages}, {"LANG", c.Lang}, {"LANGUAGE", c.Language}};
    for (const auto& [name, value] : values)
      if (*value) environment.Set(name, value);
    const std::string label = std::string("LC_ALL=") + c.LcAll + " LC_MESSAGES=" + c.LcMessages + " LANG=" + c.Lang +
                              " LANGUAGE=" + c.Language;
    EXPECT_EQ(UiLanguages(), c.Expected) << label;
    EXPECT_EQ(UiLanguageTableName(), c.Table) << label;
  }
}

TEST(TranslationsTest, EveryShippedLanguageLoadsWithItsTableFile) {
  const QString data = QStringLiteral(TOLBEX_BIN_DIR "/../data/");
  for (const char* language : {"de", "fr", "es"}) {
    QTranslator translator;
    EXPECT_TRUE(translator.load(QStringLiteral("tolbex_%1").arg(QLatin1String(language)), data + "translations"))
        << language;
    // The main window's Convert button speaks the language.
    EXPECT_FALSE(translator.translate("tolbex::TMainForm", "Convert").isEmpty()) << language;
    TLocaleEnvironment environment;
    environment.Set("LANG", (std::string(language) + "_XX.UTF-8").c_str());
    EXPECT_TRUE(QDir(data + "Languages").exists(QString::fromStdString(UiLanguageTableName()) + ".xml")) << language;
  }
}

TEST(TranslationsTest, EnglishInstallsNothing) {
  TLocaleEnvironment environment;
  environment.Set("LC_ALL", "C");
  int argc = 1;
  char name[] = "app_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  EXPECT_FALSE(InstallTranslations(application, TOLBEX_BIN_DIR "/../data/translations/"));
  EXPECT_EQ(QCoreApplication::translate("tolbex::TMainForm", "Convert"), QStringLiteral("Convert"));
}

}  // namespace
}  // namespace tolbex
