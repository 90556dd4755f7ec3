// Reads a device's configuration record, for both the outbound and the inbound.
#pragma once

#include <string>
#include <vector>

#include "duvu/common/net/destination.h"

namespace duvu::proxy::wireguard {

class DeviceConfig;

// The addresses of the tunnel's own interface.
Result<std::vector<net::Address>> ParseEndpoints(const DeviceConfig& config);

// A peer's "host:port". The host may be a name.
Result<net::Destination> ParsePeerEndpoint(std::string_view text);

// Refuses what would change the meaning of the device's text: control characters, and a peer without a key.
Result<> CheckDeviceValues(const DeviceConfig& config);

// The device's text, from values that have been checked. It holds keys, and belongs in no log and no error.
std::string CreateIPCRequest(const DeviceConfig& config);

}  // namespace duvu::proxy::wireguard
