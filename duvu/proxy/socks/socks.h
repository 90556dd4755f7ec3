// SOCKS 4, 4a and 5 as an inbound, and SOCKS 5 as an outbound.
#pragma once

namespace duvu::proxy::socks {

void Register();

}  // namespace duvu::proxy::socks
