#pragma once
// How dark a widget draws: dark text on a light ground shows as a low grey.
class QWidget;

namespace uitest {

// The lowest grey level (0 black .. 255 white) of Widget as its window shows it now.
int DarkestGrey(QWidget* widget);

}  // namespace uitest
