/*
 * Reads an XML file into a pugixml document and answers key look-ups from it. Loading is lazy: the
 * first IsLoaded or Translate tries the current language name, and later ones do not try again. A
 * file that fails to parse sets flags that turn look-ups into empty strings and let the message be
 * shown later, once a message box hook exists. The free Translate goes through the program's
 * table.
 */
#include "Language.h"

#include <QtCore/QCoreApplication>

#include "AppFolders.h"
#include "MsgBox.h"
#include "util/FileUtils.h"

namespace tolbex {

TLanguage::TLanguage(std::string folder) : FFolder(framvex::AddDirChar(folder)) {}

std::string TLanguage::DefaultFolder() { return ProgramDataDir() + "Languages/"; }

bool TLanguage::LoadLanguage(const std::string& name) {
  // Set before anything can fail, so a missing file is not looked for again at each look-up.
  FLoadAttempted = true;
  const std::string fileName = FFolder + name + ".xml";
  // Leaves before the document and the flags are touched: a language loaded earlier stays in use.
  if (!framvex::FileExists(fileName)) return false;
  // The earlier document is given up here, so a file that then fails to parse leaves no language
  // to fall back on.
  FDocument = std::make_unique<pugi::xml_document>();
  // Through our reader: a pipe or a device of that name is refused, not waited on.
  bool loaded = false;
  try {
    constexpr int64_t kMaxLanguageBytes = int64_t{64} << 20;
    const std::vector<uint8_t> bytes = framvex::ReadWholeFile(fileName, kMaxLanguageBytes);
    loaded = static_cast<bool>(FDocument->load_buffer(bytes.data(), bytes.size()));
  } catch (const std::exception&) {
    loaded = false;
  }
  if (!loaded) {
    FLoadFailed = true;
    // Read before any window can show a box: told again once one can.
    FFailureUnshown = !HasMsgBoxHook();
    ReportFailure();
    return false;
  }
  FLoadFailed = false;
  FFailureUnshown = false;
  // A root without an Id gives an empty string; pugixml returns empty handles instead of failing.
  FLanguageId = FDocument->document_element().attribute("Id").value();
  FLanguageFile = fileName;
  FLanguageName = name;
  return true;
}

void TLanguage::ReportFailure() {
  TMsgBoxRequest request;
  request.Text =
      QCoreApplication::translate("tolbex::TLanguage", "Load language failed, please check!").toStdString();
  request.Caption = QCoreApplication::translate("tolbex::TLanguage", "Error").toStdString();
  request.Buttons = mbOK;
  request.Icon = 1;
  MsgBox(request);
}

void TLanguage::ShowUnshownFailure() {
  if (!FFailureUnshown || !HasMsgBoxHook()) return;
  // Cleared before the box opens, so a call made while it is open does not show it twice.
  FFailureUnshown = false;
  ReportFailure();
}

void TLanguage::EnsureLoadAttempted() {
  if (!FLoadAttempted) LoadLanguage(FLanguageName);
}

bool TLanguage::IsLoaded() {
  EnsureLoadAttempted();
  return FDocument && !FLoadFailed;
}

std::string TLanguage::Translate(const std::string& key) {
  EnsureLoadAttempted();
  if (!FDocument || FLoadFailed || key.empty()) return std::string();
  // Finds the first child of that name; a later duplicate of the key has no effect.
  const pugi::xml_node entry = FDocument->document_element().child(key.c_str());
  return entry ? entry.text().get() : std::string();
}

namespace {
std::unique_ptr<TLanguage>& GlobalTable() {
  static std::unique_ptr<TLanguage> table;
  return table;
}
}  // namespace

TLanguage* LanguageTable() { return GlobalTable().get(); }

void SetLanguageTable(std::unique_ptr<TLanguage> table) { GlobalTable() = std::move(table); }

std::string Translate(const std::string& key) {
  TLanguage* table = LanguageTable();
  return table ? table->Translate(key) : std::string();
}

}  // namespace tolbex
