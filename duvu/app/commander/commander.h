// The management server: a gRPC server that the routing reaches through an outbound of its own tag. It
// serves the management services that its settings list.
#pragma once

namespace duvu::app::commander {

void Register();

}  // namespace duvu::app::commander
