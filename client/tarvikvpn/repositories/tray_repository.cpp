#include "client/tarvikvpn/repositories/tray_repository.h"

#include "client/tarvikvpn/repositories/vpn_repository.h"

namespace tarvikvpn {

void TrayRepository::handleTrayIcon(bool connected) {
  tray_.setIcon(connected ? "assets/ico/win_tray_connected.ico" : "assets/ico/win_tray_disconnected.ico");
  tray_.setContextMenu({{"exit_app", "Exit App"}});
}

void TrayRepository::onTrayMenuItemClick(const TrayMenuItem&) {
  vpn_.onStopWindowsVpnProcess();
  tray_.destroy();
  window_.destroy();
}

}  // namespace tarvikvpn
