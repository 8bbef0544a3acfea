/*
 * Holds the program's settings, binds each stored property name to a getter and a setter, and
 * gives enumerations the names they are stored under. Values enter through the setters, so what a
 * setter does to a value, such as adding a slash or dropping an old placeholder, also applies to
 * what a settings file brings in. The one shared object is built on first use and starts from the
 * field defaults in the header. New tasks do not read it directly: they get a small bundle of
 * defaults copied out of it.
 */
#include "GSConfig.h"

#include "AppFolders.h"
#include "util/FileUtils.h"

namespace tolbex {

const std::vector<std::string>& ImageTypeNames() {
  // Position is the only link between a name and its value, so the order here has to follow the
  // enumeration's. A name inserted in the middle would shift the meaning of those after it.
  static const std::vector<std::string> names{"gitBMP", "gitJPEG", "gitPNG"};
  return names;
}

const std::vector<std::string>& VQualityNames() {
  // The same rule of position holds here: a name's index is the ordinal it stands for.
  static const std::vector<std::string> names{"vqLow", "vqMiddle", "vqHigh", "vqCustom"};
  return names;
}

const std::vector<std::string>& VideoFormatNames() {
  // Every ordinal gets a name, so that whatever a file stored reads back the same.
  static const std::vector<std::string> names = [] {
    // Each slot first gets a name made from its ordinal, so slot 5 starts as "vfFormat5"; the
    // assignments below then replace the slots of the formats known by name. Indexing by the
    // enumerator keeps a name on its own slot even if the enumeration is reordered.
    std::vector<std::string> list(framvex::VIDEO_FORMAT_COUNT);
    for (int i = 0; i < framvex::VIDEO_FORMAT_COUNT; ++i) list[i] = "vfFormat" + std::to_string(i);
    list[framvex::vf3GP] = "vf3GP";
    list[framvex::vf3G2] = "vf3G2";
    list[framvex::vfAMV] = "vfAMV";
    list[framvex::vfASF] = "vfASF";
    list[framvex::vfAVI] = "vfAVI";
    list[framvex::vfFLV] = "vfFLV";
    list[framvex::vfIPod] = "vfIPod";
    list[framvex::vfMKV] = "vfMKV";
    list[framvex::vfMOV] = "vfMOV";
    list[framvex::vfMP4] = "vfMP4";
    list[framvex::vfPSP] = "vfPSP";
    list[framvex::vfRM] = "vfRM";
    list[framvex::vfSWF] = "vfSWF";
    list[framvex::vfWMV] = "vfWMV";
    list[framvex::vfMPEG1] = "vfMPEG1";
    list[framvex::vfMPEG2PS] = "vfMPEG2PS";
    list[framvex::vfMPEG2TS] = "vfMPEG2TS";
    list[framvex::vfOGG] = "vfOGG";
    return list;
  }();
  return names;
}

TGSConfig::TGSConfig(TPersistent* parent) : TBaseConfig(parent) {
  SetProjectName("GS");
  SetSettingsFile(AppDataDir() + "ConfigSet.gsset");
  // Help and support stay empty until the settings file names them: help then opens the
  // manual we ship, and support is not offered. ".example" names can never lead to somebody
  // else's site. The partner server stays empty: nobody is contacted unless the user names one.
  FPartnerHomeUrl = "https://partner.vorlane.example/";
}

const TPropTable& TGSConfig::ClassProps() {
  using C = TGSConfig;
  // Built on the first call and shared afterwards. The base class's properties go in as the
  // starting table, so this list holds just what this class adds. The strings are the stored
  // names: renaming one cuts existing settings files off from that value.
  static const TPropTable table = props::Extend(
      TBaseConfig::ClassProps(),
      {
          props::Bool("InstallTracked", &C::InstallTracked, &C::SetInstallTracked),
          props::Enum("DefImageFormat", ImageTypeNames(), &C::DefImageFormat, &C::SetDefImageFormat),
          props::Integer("DefImageQuality", &C::DefImageQuality, &C::SetDefImageQuality),
          props::WString("DefOutputDir", &C::DefOutputDir, &C::SetDefOutputDir),
          props::Bool("DefUseInputDir", &C::DefUseInputDir, &C::SetDefUseInputDir),
          props::Integer("DefVersion", &C::DefVersion, &C::SetDefVersion),
          props::Integer("DefFPS", &C::DefFPS, &C::SetDefFPS),
          props::Bool("PreviewLoop", &C::PreviewLoop, &C::SetPreviewLoop),
          props::Enum("DefVideoQuality", VQualityNames(), &C::DefVideoQuality, &C::SetDefVideoQuality),
          props::Enum("DefVideoFormat", VideoFormatNames(), &C::DefVideoFormat, &C::SetDefVideoFormat),
          props::Integer("DefVideoBitrate", &C::DefVideoBitrate, &C::SetDefVideoBitrate),
          props::String("DefOutputSuffix", &C::DefOutputSuffix, &C::SetDefOutputSuffix),
          props::Float("DefImageStays", &C::DefImageStays, &C::SetDefImageStays),
          props::Integer("PartnerStatus", &C::PartnerStatus, &C::SetPartnerStatus),
          props::String("HelpPageUrl", &C::HelpPageUrl, &C::SetHelpPageUrl),
          props::String("SupportPageUrl", &C::SupportPageUrl, &C::SetSupportPageUrl),
          props::String("PartnerHomeUrl", &C::PartnerHomeUrl, &C::SetPartnerHomeUrl),
          props::String("PartnerServer", &C::PartnerServer, &C::SetPartnerServer),
          props::Bool("GoOnAfterFailure", &C::GoOnAfterFailure, &C::SetGoOnAfterFailure),
      });
  return table;
}

// Like the setters below that use Store, this calls Changed() only when the value differs. On a
// fresh object SetDefFPS(25) does nothing, because the field already holds 25, while SetDefFPS(30)
// stores the value and reports one change.
void TGSConfig::SetDefImageFormat(framvex::TGPImageType value) { Store(FDefImageFormat, value); }
void TGSConfig::SetDefImageQuality(uint8_t value) { Store(FDefImageQuality, value); }
// A folder the file names are appended to: a hand-edited one without its "/" still names it.
void TGSConfig::SetDefOutputDir(const std::string& value) { Store(FDefOutputDir, framvex::AddDirChar(value)); }
void TGSConfig::SetDefUseInputDir(bool value) { Store(FDefUseInputDir, value); }
void TGSConfig::SetDefVersion(uint8_t value) { Store(FDefVersion, value); }
void TGSConfig::SetDefFPS(int32_t value) { Store(FDefFPS, value); }
void TGSConfig::SetDefVideoQuality(framvex::TVQuality value) { Store(FDefVideoQuality, value); }
void TGSConfig::SetDefVideoFormat(framvex::TVideoFormat value) { Store(FDefVideoFormat, value); }
void TGSConfig::SetDefVideoBitrate(int32_t value) { Store(FDefVideoBitrate, value); }
void TGSConfig::SetDefOutputSuffix(const std::string& value) { Store(FDefOutputSuffix, value); }
void TGSConfig::SetDefImageStays(double value) { Store(FDefImageStays, value); }

// Earlier versions wrote these placeholders into every settings file; they name no real page.
void TGSConfig::SetHelpPageUrl(const std::string& value) {
  // The whole string has to match, so the same address without its last slash is kept as the
  // user's own. The field is assigned directly, without Store, so no change is reported.
  FHelpPageUrl = value == "https://www.vorlane.example/quorrin/help/" ? std::string() : value;
}
void TGSConfig::SetSupportPageUrl(const std::string& value) {
  FSupportPageUrl = value == "https://www.vorlane.example/support/" ? std::string() : value;
}

TGSConfig& Config() {
  // A function-local static is initialised once even when several threads make the first call, and
  // no other global has to exist before it.
  static TGSConfig config;
  return config;
}

framvex::TTaskDefaults TGSConfig::NewTaskDefaults() const {
  framvex::TTaskDefaults defaults;
  // Takes the fixed format, not the stored DefVideoFormat. The stored one comes into play in
  // TGSProj::ApplyDefaults.
  defaults.Format = DefaultVideoFormat();
  defaults.Quality = DefVideoQuality();
  // Handed over whatever the quality is; it is meant for vqCustom.
  defaults.CustomBitrate = DefVideoBitrate();
  defaults.ImageFormat = DefImageFormat();
  defaults.ImageQuality = DefImageQuality();
  return defaults;
}

}  // namespace tolbex
