// Accepts the connections that a transport runs on: sockets, past their PROXY protocol header, under the
// security layer. By itself it is the plain TCP transport.
#pragma once

#include "duvu/transport/internet/security.h"
#include "duvu/transport/internet/transport.h"

namespace duvu::transport::internet {

struct ListenOptions {
  // The socket settings can ask for it as well.
  bool AcceptProxyProtocol = false;
  internet::Alpn Alpn;
};

Result<ListenerPtr> ListenSockets(const net::Destination& local, const MemoryStreamConfig& stream,
                                  ListenOptions options = {});

}  // namespace duvu::transport::internet
