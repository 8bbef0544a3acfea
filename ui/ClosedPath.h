#pragma once
// The outline through a list of corner points, closed back to the first: the drawn glyphs'
// arrows, triangles, pages and folders.
#include <initializer_list>

#include <QPainterPath>
#include <QPointF>

namespace tolbex {

QPainterPath ClosedPath(std::initializer_list<QPointF> corners);

}  // namespace tolbex
