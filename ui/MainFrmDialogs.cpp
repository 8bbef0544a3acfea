/*
 * Passes each settings request on to its dialog when that dialog's header is found at compile
 * time, and otherwise answers false, just as if the user had not confirmed with OK.
 */
#include "MainFrmDialogs.h"

#if __has_include("VOutputInfoFrm.h")
#include "VOutputInfoFrm.h"
#define TOLBEX_HAS_OUTPUT_SETTINGS_DIALOG 1
#endif
#if __has_include("VOptionsFrm.h")
#include "VOptionsFrm.h"
#define TOLBEX_HAS_DEFAULT_SETTINGS_DIALOG 1
#endif

namespace tolbex {

// Built without a dialog, its opener changes nothing.
bool OpenOutputSettings([[maybe_unused]] TGSProj& project, [[maybe_unused]] TGSTask& task) {
#ifdef TOLBEX_HAS_OUTPUT_SETTINGS_DIALOG
  return ShowVOutputInfoForm(project, task);
#else
  return false;
#endif
}

bool OpenDefaultSettings() {
#ifdef TOLBEX_HAS_DEFAULT_SETTINGS_DIALOG
  return ShowVOptionsForm();
#else
  return false;
#endif
}

}  // namespace tolbex
