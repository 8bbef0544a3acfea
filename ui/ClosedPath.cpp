/*
 * Joins the corners by straight lines in the given order; closeSubpath then adds the edge back to
 * the start.
 */
#include "ClosedPath.h"

#include <QPolygonF>

namespace tolbex {

QPainterPath ClosedPath(std::initializer_list<QPointF> corners) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(corners)));
  path.closeSubpath();
  return path;
}

}  // namespace tolbex
