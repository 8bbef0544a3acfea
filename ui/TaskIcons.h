#pragma once
// The task list's seven row icons, drawn in code so they stay sharp at any scale.
#include <QtGui/QIcon>

namespace tolbex {

enum TTaskIcon : int {
  tiConverting = 0,
  tiFailed = 1,
  tiDone = 2,
  tiGIF = 3,
  tiBMP = 4,
  tiJPEG = 5,
  tiPNG = 6,
  tiCount = 7
};

// An empty icon for an index outside 0..6.
QIcon TaskIcon(int index);

}  // namespace tolbex
