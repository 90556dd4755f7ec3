// The VLESS client: one connection to a server for each connection that it carries.
#pragma once

namespace duvu::proxy::vless::outbound {

void Register();

}  // namespace duvu::proxy::vless::outbound
