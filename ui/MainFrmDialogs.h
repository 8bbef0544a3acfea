#pragma once
// The two settings dialogs the main window opens.
namespace tolbex {

class TGSProj;
struct TGSTask;

// True when the user confirmed with OK.
bool OpenOutputSettings(TGSProj& project, TGSTask& task);
bool OpenDefaultSettings();

}  // namespace tolbex
