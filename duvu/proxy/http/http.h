// The HTTP proxy, as an inbound and as an outbound.
#pragma once

namespace duvu::proxy::http {

void Register();

}  // namespace duvu::proxy::http
