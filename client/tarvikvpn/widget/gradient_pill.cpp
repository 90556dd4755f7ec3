#include "client/tarvikvpn/widget/gradient_pill.h"

#include <QPainter>

namespace tarvikvpn {

GradientPill::GradientPill(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &GradientPill::changed, this, [this] { update(); });
}

void GradientPill::paint(QPainter* painter) {
  QLinearGradient fill(0, 0, width(), 0);
  fill.setStops({{0, from_}, {1, to_}});
  painter->setPen(Qt::NoPen);
  painter->setBrush(fill);
  painter->drawRoundedRect(boundingRect(), height() / 2, height() / 2);
}

}  // namespace tarvikvpn
