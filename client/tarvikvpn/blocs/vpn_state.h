// The connection as the screens show it.
#pragma once

#include <optional>

#include "client/tarvikvpn/models/failure.h"
#include "client/tarvikvpn/models/tunnel_status.h"

namespace tarvikvpn {

struct VpnState {
  OstrelXStatus status = OstrelXStatus::disconnected;
  Failure connectError;  // Shown under the switch.
  bool online = true;    // Traffic passes through the tunnel.
  qint64 offlineCount = 0;
  Failure serverError;          // Shown as an alert.
  std::optional<bool> killVpn;  // Unset until the permission step at the start has run.
  bool localOnline = true;      // Traffic passes at all.
  qint64 localOfflineCount = 0;
  bool requestVpnAuthorize = false;
  WindowsNetworkSpeed windowsNetworkSpeed;      // The last second's traffic.
  WindowsNetworkSpeed lastWindowsNetworkSpeed;  // The last sample of the totals.
  bool useSplit = false;

  bool connected() const { return status == OstrelXStatus::connected; }
  bool showBorder() const {
    return status == OstrelXStatus::connecting || status == OstrelXStatus::disconnecting;
  }
  bool switchOpen() const { return connected() || showBorder(); }
  bool operator==(const VpnState&) const = default;
};

}  // namespace tarvikvpn
