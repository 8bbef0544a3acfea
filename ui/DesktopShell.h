#pragma once
// Web pages, folders and the file manager, and the folder chooser.
#include <string>

class QWidget;

namespace tolbex {

// Each returns false when no program took the address (no browser or file manager found).
bool OpenUrl(const std::string& url);
// Opens a folder in the file manager; a missing folder is handed over as it is.
bool OpenDir(const std::string& folder);
// Shows a file selected in its folder where the file manager offers that, else the folder.
bool OpenFileDir(const std::string& fileName);

// The same for the window's actions: when nothing opened, a message names the page or folder
// so that the user can open it another way. An empty address does nothing, except for a
// folder: a folder that is missing or not named is told too.
void OpenUrlOrTell(const std::string& url);
void OpenDirOrTell(const std::string& folder);
void OpenFileDirOrTell(const std::string& fileName);

// The chosen folder ending in "/", or empty when the user cancelled.
std::string SelectPath(const std::string& caption, const std::string& start, QWidget* parent = nullptr);

}  // namespace tolbex
