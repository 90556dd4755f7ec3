// The outbound that hands a connection back to the router, as if it had arrived on an inbound with another
// tag.
#pragma once

namespace duvu::proxy::loopback {

void Register();

}  // namespace duvu::proxy::loopback
