#pragma once
// The program's settings: defaults of new tasks, the default output folder, the preview loop
// switch, install tracking's two values and the web addresses the program opens.
#include <atomic>
#include <cstdint>
#include <string>

#include "BaseProj.h"
#include "TaskDefaults.h"
#include "graphics/ImageIO.h"
#include "video/VideoTypes.h"

namespace tolbex {

class TGSConfig : public TBaseConfig {
public:
  explicit TGSConfig(TPersistent* parent = nullptr);

  std::string ClassName() const override { return "TGSConfig"; }
  const TPropTable& Props() const override { return ClassProps(); }
  static const TPropTable& ClassProps();

  // Plain: written by the install-tracking thread while the main thread may read it.
  bool InstallTracked() const { return FInstallTracked.load(); }
  void SetInstallTracked(bool value) { FInstallTracked = value; }
  framvex::TGPImageType DefImageFormat() const { return FDefImageFormat; }
  void SetDefImageFormat(framvex::TGPImageType value);
  uint8_t DefImageQuality() const { return FDefImageQuality; }
  void SetDefImageQuality(uint8_t value);
  const std::string& DefOutputDir() const { return FDefOutputDir; }
  void SetDefOutputDir(const std::string& value);  // adds the trailing "/" to a folder without it
  bool DefUseInputDir() const { return FDefUseInputDir; }
  void SetDefUseInputDir(bool value);
  uint8_t DefVersion() const { return FDefVersion; }  // kept for the file format only
  void SetDefVersion(uint8_t value);
  int32_t DefFPS() const { return FDefFPS; }
  void SetDefFPS(int32_t value);
  bool PreviewLoop() const { return FPreviewLoop; }  // plain
  void SetPreviewLoop(bool value) { FPreviewLoop = value; }
  // A run goes on with the next task after one fails; off, the first failure ends it.
  bool GoOnAfterFailure() const { return FGoOnAfterFailure; }  // plain
  void SetGoOnAfterFailure(bool value) { FGoOnAfterFailure = value; }
  framvex::TVQuality DefVideoQuality() const { return FDefVideoQuality; }
  void SetDefVideoQuality(framvex::TVQuality value);
  framvex::TVideoFormat DefVideoFormat() const { return FDefVideoFormat; }
  void SetDefVideoFormat(framvex::TVideoFormat value);
  int32_t DefVideoBitrate() const { return FDefVideoBitrate; }
  void SetDefVideoBitrate(int32_t value);
  const std::string& DefOutputSuffix() const { return FDefOutputSuffix; }
  void SetDefOutputSuffix(const std::string& value);
  double DefImageStays() const { return FDefImageStays; }  // kept for the file format only
  void SetDefImageStays(double value);
  // Plain: written by the install-tracking thread.
  int32_t PartnerStatus() const { return FPartnerStatus.load(); }
  void SetPartnerStatus(int32_t value) { FPartnerStatus = value; }

  // Web addresses, plain settings after the ones above; empty help means the shipped manual,
  // empty support means none. The partner server is a host, with an optional scheme and port
  // ("updates.example.org", "http://127.0.0.1:8080"); empty means the partner status is
  // never asked for.
  const std::string& HelpPageUrl() const { return FHelpPageUrl; }
  void SetHelpPageUrl(const std::string& value);
  const std::string& SupportPageUrl() const { return FSupportPageUrl; }
  void SetSupportPageUrl(const std::string& value);
  const std::string& PartnerHomeUrl() const { return FPartnerHomeUrl; }
  void SetPartnerHomeUrl(const std::string& value) { FPartnerHomeUrl = value; }
  const std::string& PartnerServer() const { return FPartnerServer; }
  void SetPartnerServer(const std::string& value) { FPartnerServer = value; }

  // AVI whatever DefVideoFormat holds: this edition writes AVI only.
  framvex::TVideoFormat DefaultVideoFormat() const { return framvex::vfAVI; }
  // What a new task gets from these settings (the engine's default task does the rest).
  framvex::TTaskDefaults NewTaskDefaults() const;
  bool NeedsPartnerCheck() const { return !InstallTracked() || PartnerStatus() == 0; }
  bool IsPartner() const { return PartnerStatus() == 2; }

private:
  template <class T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }

  std::atomic<bool> FInstallTracked{false};
  framvex::TGPImageType FDefImageFormat = framvex::gitPNG;
  uint8_t FDefImageQuality = 100;
  std::string FDefOutputDir;
  bool FDefUseInputDir = true;
  uint8_t FDefVersion = 8;
  int32_t FDefFPS = 25;
  bool FPreviewLoop = false;
  bool FGoOnAfterFailure = false;
  framvex::TVQuality FDefVideoQuality = framvex::vqHigh;
  framvex::TVideoFormat FDefVideoFormat = framvex::vfAVI;
  int32_t FDefVideoBitrate = 0;
  std::string FDefOutputSuffix;
  double FDefImageStays = 0;
  std::atomic<int32_t> FPartnerStatus{0};
  std::string FHelpPageUrl;
  std::string FSupportPageUrl;
  std::string FPartnerHomeUrl;
  std::string FPartnerServer;
};

// Member names by which the settings file writes the packages' enumerations.
const std::vector<std::string>& ImageTypeNames();
const std::vector<std::string>& VQualityNames();
const std::vector<std::string>& VideoFormatNames();

// The program's settings object, created with the defaults on first use.
TGSConfig& Config();

}  // namespace tolbex
