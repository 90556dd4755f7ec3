// Shadowsocks, as an inbound and as an outbound.
#pragma once

namespace duvu::proxy::shadowsocks {

void Register();

}  // namespace duvu::proxy::shadowsocks
