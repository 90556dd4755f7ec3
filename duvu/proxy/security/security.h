// Finds the security layer that a protocol speaks through directly.
#pragma once

#include "duvu/common/secure/connection.h"

namespace duvu::proxy {

// None without such a layer, and also when a transport's framing, such as WebSocket, lies above it. Traffic
// counters are looked through.
secure::Connection* OuterSecurity(net::Connection& conn);

}  // namespace duvu::proxy
