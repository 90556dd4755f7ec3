// The VMess client. Servers that an answer names are used beside the configured ones while they are valid.
#pragma once

namespace duvu::proxy::vmess::outbound {

void Register();

}  // namespace duvu::proxy::vmess::outbound
