/*
 * Renders one SVG resource into six square pixmaps, and joins them in a single icon.
 */
#include "client/tarvikvpn/assets/icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tarvikvpn {

QIcon loadIcon(const QString& assetPath) {
  QSvgRenderer svg(":/" + assetPath.section('.', 0, -2) + ".svg");
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter);
    // Painting must end before the pixmap is handed on.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace tarvikvpn
