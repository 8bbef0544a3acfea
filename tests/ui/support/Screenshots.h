#pragma once
// Photographs of shown windows for people to look at, taken only on a real X server when
// TOLBEX_SCREENSHOT_DIR names the folder for them.
#include <QString>

class QWidget;

namespace uitest {

bool ScreenshotsWanted();
// Window into <folder>/<Name>-x<scale><Suffix>.png with ImageMagick's import, once the X server
// has had time to show it; nothing without a folder.
void Photograph(QWidget* window, const QString& name, const QString& suffix = {});

}  // namespace uitest
