#include "TextShade.h"

#include <algorithm>

#include <QImage>
#include <QWidget>

namespace uitest {

int DarkestGrey(QWidget* widget) {
  // Taken from the window, so that the ground it paints behind the widget is there too.
  QWidget* window = widget->window();
  const QImage image = window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
  int least = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) least = std::min(least, qGray(image.pixel(x, y)));
  return least;
}

}  // namespace uitest
