#include "MainFrmDialogs.h"

#if __has_include("VOutputInfoFrm.h") && __has_include("VOptionsFrm.h")
#include "VOptionsFrm.h"
#include "VOutputInfoFrm.h"
#define TOLBEX_HAS_SETTINGS_DIALOGS 1
#endif

namespace tolbex {

#ifdef TOLBEX_HAS_SETTINGS_DIALOGS
bool OpenOutputSettings(TGSProj& project, TGSTask& task) { return ShowVOutputInfoForm(project, task); }
bool OpenDefaultSettings() { return ShowVOptionsForm(); }
#else
// Built without the dialogs: nothing opens and nothing changes.
bool OpenOutputSettings(TGSProj&, TGSTask&) { return false; }
bool OpenDefaultSettings() { return false; }
#endif

}  // namespace tolbex
