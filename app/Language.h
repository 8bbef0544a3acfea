#pragma once
// Interface texts by key from an XML language file: the root's direct children are the keys,
// their texts the translations.
#include <memory>
#include <string>

#include <pugixml.hpp>

namespace tolbex {

class TLanguage {
public:
  // Folder holds the language files, ending in "/"; by default the program's Languages/.
  explicit TLanguage(std::string folder = DefaultFolder());

  static std::string DefaultFolder();

  // Loads Folder + Name + ".xml". A missing file changes nothing; a file that does not parse
  // is reported once in a message box and leaves the table unusable until a later load works.
  bool LoadLanguage(const std::string& name);
  bool IsLoaded();
  // Empty when the key is missing or no language is usable.
  std::string Translate(const std::string& key);

  const std::string& LanguageId() const { return FLanguageId; }
  const std::string& LanguageFile() const { return FLanguageFile; }
  const std::string& LanguageName() const { return FLanguageName; }
  bool LoadFailed() const { return FLoadFailed; }
  // A failed load that happened while no message box could be shown is shown now, once; a
  // hook must be installed by then.
  void ShowUnshownFailure();

private:
  void EnsureLoadAttempted();
  void ReportFailure();

  std::string FFolder;
  std::unique_ptr<pugi::xml_document> FDocument;
  std::string FLanguageId;
  std::string FLanguageFile;
  bool FLoadFailed = false;
  bool FFailureUnshown = false;
  bool FLoadAttempted = false;
  std::string FLanguageName = "Default";
};

// The program's table: created and freed with the log; null outside that time.
TLanguage* LanguageTable();
void SetLanguageTable(std::unique_ptr<TLanguage> table);
// Empty when there is no table.
std::string Translate(const std::string& key);

}  // namespace tolbex
