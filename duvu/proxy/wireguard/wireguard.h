// WireGuard as an outbound and as an inbound, wholly in user space. docs/wireguard.md shows the parts.
#pragma once

namespace duvu::proxy::wireguard {

void Register();

}  // namespace duvu::proxy::wireguard
