// The VMess server. With a detour, its answers send clients on to another VMess inbound for a while.
#pragma once

namespace duvu::proxy::vmess::inbound {

void Register();

}  // namespace duvu::proxy::vmess::inbound
