#include "client/tarvikvpn/main/system_tray.h"

#include "client/tarvikvpn/assets/icons.h"

namespace tarvikvpn {

SystemTray::SystemTray() {
  icon_.setToolTip("TarvikVPN");
  // Some trays report no right click and only show a menu that they were given.
  icon_.setContextMenu(&menu_);
  QObject::connect(&icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
    if (!listener_) return;
    if (reason == QSystemTrayIcon::Trigger) listener_->onTrayIconMouseDown();
    if (reason == QSystemTrayIcon::Context) listener_->onTrayIconRightMouseDown();
  });
}

void SystemTray::setIcon(const QString& assetPath) {
  icon_.setIcon(loadIcon(assetPath));
  icon_.show();
}

void SystemTray::setContextMenu(const QList<TrayMenuItem>& items) {
  // The menu may be open, or in the middle of one of its actions.
  if (std::exchange(items_, items) == items) return;
  menu_.clear();
  for (const TrayMenuItem& item : items) {
    menu_.addAction(item.label, [this, item] {
      if (listener_) listener_->onTrayMenuItemClick(item);
    });
  }
}

void SystemTray::popUpContextMenu() {
  if (!menu_.isVisible()) menu_.popup(QCursor::pos());
}

}  // namespace tarvikvpn
