// Shadowsocks 2022, as three kinds of inbound and as an outbound.
#pragma once

namespace duvu::proxy::shadowsocks_2022 {

void Register();

}  // namespace duvu::proxy::shadowsocks_2022
