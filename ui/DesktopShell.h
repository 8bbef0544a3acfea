#pragma once
// Web pages, folders and the file manager, and the folder chooser.
#include <string>

class QWidget;

namespace tolbex {

void OpenUrl(const std::string& url);
// Opens a folder in the file manager; a missing folder is handed over as it is.
void OpenDir(const std::string& folder);
// Shows a file selected in its folder where the file manager offers that, else the folder.
void OpenFileDir(const std::string& fileName);
// The chosen folder ending in "/", or empty when the user cancelled.
std::string SelectPath(const std::string& caption, const std::string& start, QWidget* parent = nullptr);

}  // namespace tolbex
