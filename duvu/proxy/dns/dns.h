// The DNS outbound: answers address queries with the core's DNS client, fake answers included, and passes
// the rest to a real server, or drops them.
#pragma once

namespace duvu::proxy::dns {

void Register();

}  // namespace duvu::proxy::dns
