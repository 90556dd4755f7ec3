// Makes the close button hide the window, so that the app runs on in the tray. Without a tray it quits.
#pragma once

#include "client/tarvikvpn/host/tray_host.h"
#include "client/tarvikvpn/host/window_host.h"

namespace tarvikvpn {

class WindowRepository final : public WindowListener {
 public:
  WindowRepository(WindowHost& window, const TrayHost& tray) : window_(window), tray_(tray) {}

  void init() {
    window_.setListener(this);
    window_.setPreventClose(tray_.isAvailable());
  }
  void dispose() { window_.setListener(nullptr); }

  void showSystemOverlays(bool show) { window_.showSystemOverlays(show); }

  void onWindowClose() override {
    if (window_.isPreventClose()) window_.hide();
  }

 private:
  WindowHost& window_;
  const TrayHost& tray_;
};

}  // namespace tarvikvpn
