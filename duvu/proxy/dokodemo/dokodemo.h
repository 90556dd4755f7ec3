// The inbound without a protocol: it sends what it accepts to one fixed destination or, when it follows
// redirects, to where the connection was heading.
#pragma once

namespace duvu::proxy::dokodemo {

void Register();

}  // namespace duvu::proxy::dokodemo
