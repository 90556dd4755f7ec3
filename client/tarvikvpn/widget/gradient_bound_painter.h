// The bright arc that runs around the connect switch while it is busy.
#pragma once

#include <QQuickPaintedItem>

namespace tarvikvpn {

class GradientBoundPainter : public QQuickPaintedItem {
  Q_OBJECT
  // From 0 to 1 is one turn.
  Q_PROPERTY(qreal progress MEMBER progress_ NOTIFY changed)
  Q_PROPERTY(QColor accent MEMBER accent_ NOTIFY changed)

 public:
  explicit GradientBoundPainter(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void changed();

 private:
  qreal progress_ = 0;
  QColor accent_;
};

}  // namespace tarvikvpn
