#include "client/tarvikvpn/widget/gradient_bound_painter.h"

#include <QPainter>

namespace tarvikvpn {

GradientBoundPainter::GradientBoundPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &GradientBoundPainter::changed, this, [this] { update(); });
}

void GradientBoundPainter::paint(QPainter* painter) {
  const QRectF track = boundingRect().adjusted(3, 3, -3, -3);
  QColor faint = Qt::white;
  faint.setAlphaF(0.1f);

  // Qt's conical gradients run anticlockwise, and the arc turns clockwise.
  QConicalGradient sweep(track.center(), 360 * (1 - progress_));
  sweep.setStops({{0, faint}, {0.4, faint}, {0.8, accent_}, {1, faint}});
  painter->setPen(QPen(sweep, 4));
  painter->drawRoundedRect(track, track.height() / 2, track.height() / 2);
}

}  // namespace tarvikvpn
