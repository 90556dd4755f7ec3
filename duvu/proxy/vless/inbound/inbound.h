// The VLESS server. Its users can change while it runs, and what is not VLESS can fall back to another
// server.
#pragma once

namespace duvu::proxy::vless::inbound {

void Register();

}  // namespace duvu::proxy::vless::inbound
