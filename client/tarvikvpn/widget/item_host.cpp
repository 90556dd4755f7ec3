#include "client/tarvikvpn/widget/item_host.h"

#include <QQuickItem>

namespace tarvikvpn {

void fillWith(QQuickItem* box, QQuickItem* view) {
  if (box == nullptr) {
    delete view;
    return;
  }
  for (QQuickItem* earlier : box->childItems()) earlier->deleteLater();
  if (view == nullptr) return;
  view->setParent(box);
  view->setParentItem(box);
  view->setSize(box->size());
  QObject::connect(box, &QQuickItem::widthChanged, view, [box, view] { view->setWidth(box->width()); });
  QObject::connect(box, &QQuickItem::heightChanged, view, [box, view] { view->setHeight(box->height()); });
}

}  // namespace tarvikvpn
