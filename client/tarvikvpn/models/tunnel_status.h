// The tunnel as the app sees it. docs/app-connection.md draws the states.
#pragma once

#include "client/common/model.h"

namespace tarvikvpn {

enum class OstrelXStatus { connecting, connected, disconnected, disconnecting, configError };

// The values are the engine's numbers.
enum class OstrelXNetworkStatus { online = 0, proxyOffline = 1, offline = 2 };

// Bytes: the engine's running totals, or the traffic of one second.
struct WindowsNetworkSpeed {
  qint64 downlink = 0;
  qint64 uplink = 0;
  LENIENT_MODEL(WindowsNetworkSpeed, downlink, uplink);
};

}  // namespace tarvikvpn
