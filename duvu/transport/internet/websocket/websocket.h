// The WebSocket transport: binary messages as a stream of bytes.
#pragma once

namespace duvu::transport::internet::websocket {

void Register();

}  // namespace duvu::transport::internet::websocket
