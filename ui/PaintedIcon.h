#pragma once
// Icons drawn by a function in a 16 x 16 design box, rendered afresh for every size and
// device pixel ratio asked for, so they stay sharp at any scale.
#include <functional>

#include <QtGui/QIcon>

class QPainter;

namespace tolbex {

// Disabled icons are drawn faded.
QIcon PaintedIcon(std::function<void(QPainter& painter)> paint);

}  // namespace tolbex
