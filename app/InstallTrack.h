#pragma once
// Asks the partner server once per start, in the background, for the partner status while it
// is unknown, and notes in the settings that tracking has run.
#include <string>

#include "framvex/util/SafeThread.h"

namespace tolbex {

class TGSConfig;

// The file the partner server answers with a decimal number.
inline constexpr const char* kPartnerStatusPath = "/updates/partner_vorlane.txt";

class TInstallTrackThread : public framvex::TSafeThread {
public:
  // Created stopped; Start runs it. Config must outlive the thread.
  explicit TInstallTrackThread(TGSConfig& config);
  // Stops a download in progress and waits for the thread.
  ~TInstallTrackThread() override;

  // Address of the status file on Server ("host", "host:port" or with a scheme); empty when
  // Server is empty.
  static std::string StatusUrl(const std::string& server);
  // The number a body holds, blanks and control characters around it allowed; 0 otherwise.
  static int ParseStatus(const std::string& body);

protected:
  void SafeExecute() override;

private:
  bool Download(const std::string& url, std::string& body);

  TGSConfig& FConfig;
};

}  // namespace tolbex
