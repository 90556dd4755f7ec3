// The real side of the tray host. Needs a QApplication.
#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

#include "client/tarvikvpn/host/tray_host.h"

namespace tarvikvpn {

class SystemTray final : public TrayHost {
 public:
  SystemTray();

  bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
  void setListener(TrayListener* listener) override { listener_ = listener; }
  void setIcon(const QString& assetPath) override;
  void setContextMenu(const QList<TrayMenuItem>& items) override;
  void popUpContextMenu() override;
  void destroy() override { icon_.hide(); }

 private:
  TrayListener* listener_ = nullptr;
  // The items last set, kept so that setting an equal list leaves the menu untouched.
  QList<TrayMenuItem> items_;
  // Declared before the icon, which points to it without owning it: members are destroyed in
  // reverse order, so the icon goes first.
  QMenu menu_;
  QSystemTrayIcon icon_;
};

}  // namespace tarvikvpn
