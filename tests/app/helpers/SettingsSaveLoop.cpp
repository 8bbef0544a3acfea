// Saves a settings file again and again until it is killed: "settings_save_loop FILE FIRST"
// writes the values of save FIRST, FIRST + 1, ... and prints each number once its save is done.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "SaveRounds.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: settings_save_loop FILE FIRST\n", stderr);
    return 2;
  }
  try {
    tolbex::TGSConfig config;
    config.SetSettingsFile(argv[1]);
    for (int32_t save = static_cast<int32_t>(std::atol(argv[2]));; ++save) {
      savetest::SetSaveValues(config, save);
      config.Save(false);
      std::printf("%d\n", save);
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "settings_save_loop: %s\n", e.what());
    return 1;
  }
}
