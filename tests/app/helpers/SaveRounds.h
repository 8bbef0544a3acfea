#pragma once
// The values of one save in the settings kill test, all derived from the save's number, so that
// a file read back either holds one save whole or is caught mixing two.
#include <cstdint>
#include <string>

#include "GSConfig.h"

namespace savetest {

inline std::string SuffixOf(int32_t save) {
  // Sizes vary from save to save: a file cut short or mixed shows in its length too.
  return std::string(200 + (save * 389) % 6000, static_cast<char>('a' + save % 26));
}

inline void SetSaveValues(tolbex::TGSConfig& config, int32_t save) {
  config.SetDefFPS(save);
  config.SetDefVideoBitrate(save * 1000 + 7);
  config.SetDefOutputDir("/videos/" + std::to_string(save) + "/");
  config.SetDefOutputSuffix(SuffixOf(save));
  config.SetDefImageStays(save / 4.0);
}

inline bool HasSaveValues(const tolbex::TGSConfig& config, int32_t save) {
  return config.DefFPS() == save && config.DefVideoBitrate() == save * 1000 + 7 &&
         config.DefOutputDir() == "/videos/" + std::to_string(save) + "/" && config.DefOutputSuffix() == SuffixOf(save) &&
         config.DefImageStays() == save / 4.0;
}

}  // namespace savetest
