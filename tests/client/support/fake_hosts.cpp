/*
 * Draws a labelled box as the ad view and decides when there is one to give.
 */
#include "tests/client/support/fake_hosts.h"

#include <QPainter>
#include <QQuickPaintedItem>

namespace tarvikvpn::testing {
namespace {

// Stands for the network's ad: a grey box that names its placement.
class FakeAdView final : public QQuickPaintedItem {
 public:
  // The object name lets a test find the view: id `x` gives `adView_x`.
  explicit FakeAdView(const QString& id) : label_("Ad " + id) { setObjectName("adView_" + id); }

  void paint(QPainter* painter) override {
    painter->fillRect(boundingRect(), QColor("#ECEFF3"));
    painter->setPen(QColor("#898989"));
    painter->drawText(boundingRect(), Qt::AlignCenter, label_);
  }

 private:
  QString label_;
};

}  // namespace

QQuickItem* FakeAdPlugin::createView(AdKind kind, const QString& id, const AdViewLayout& layout) {
  lastLayout = layout;
  // Only banner and native ads have a view, and only ids listed in `ready` get one; otherwise the
  // result is null.
  const bool hasView = kind == AdKind::banner || kind == AdKind::native;
  return hasView && ready.contains(id) ? new FakeAdView(id) : nullptr;
}

}  // namespace tarvikvpn::testing
