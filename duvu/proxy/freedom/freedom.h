// The direct outbound: it carries a connection to its target with no proxy protocol in between.
#pragma once

namespace duvu::proxy::freedom {

void Register();

}  // namespace duvu::proxy::freedom
