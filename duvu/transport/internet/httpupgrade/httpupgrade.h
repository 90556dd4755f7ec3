// The HTTP upgrade transport: it asks for a WebSocket, which web servers pass on, and then sends raw bytes.
#pragma once

namespace duvu::transport::internet::httpupgrade {

void Register();

}  // namespace duvu::transport::internet::httpupgrade
