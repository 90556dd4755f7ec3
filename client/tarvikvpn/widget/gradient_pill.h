// A pill with a left-to-right gradient. A Rectangle with both has jagged ends when drawn without a graphics
// driver.
#pragma once

#include <QQuickPaintedItem>

namespace tarvikvpn {

class GradientPill : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(QColor from MEMBER from_ NOTIFY changed)
  Q_PROPERTY(QColor to MEMBER to_ NOTIFY changed)

 public:
  explicit GradientPill(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void changed();

 private:
  QColor from_;
  QColor to_;
};

}  // namespace tarvikvpn
