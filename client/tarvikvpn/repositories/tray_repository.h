// The tray icon: it shows whether the tunnel is up, brings the window back, and offers the way to quit.
#pragma once

#include "client/tarvikvpn/host/tray_host.h"
#include "client/tarvikvpn/host/window_host.h"

namespace tarvikvpn {

class VpnRepository;

class TrayRepository final : public TrayListener {
 public:
  TrayRepository(TrayHost& tray, WindowHost& window, VpnRepository& vpn)
      : tray_(tray), window_(window), vpn_(vpn) {}

  void init() { tray_.setListener(this); }
  void dispose() { tray_.setListener(nullptr); }
  void handleTrayIcon(bool connected);

  void onTrayIconMouseDown() override { window_.show(); }
  void onTrayIconRightMouseDown() override { tray_.popUpContextMenu(); }
  void onTrayMenuItemClick(const TrayMenuItem& item) override;

 private:
  TrayHost& tray_;
  WindowHost& window_;
  VpnRepository& vpn_;
};

}  // namespace tarvikvpn
