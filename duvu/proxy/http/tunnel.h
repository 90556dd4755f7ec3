// Asks an HTTP proxy for a tunnel with CONNECT: over HTTP/2 where TLS agrees on it, otherwise over HTTP/1.1.
#pragma once

#include <map>

#include "duvu/common/http2/client.h"
#include "duvu/proxy/proxy.h"

namespace duvu::proxy::http {

struct TunnelRequest {
  std::string Target;  // "host:port"
  duvu::http::Header Header;
  // Has been written when the tunnel is handed over.
  ByteView FirstPayload;
};

// Keeps one HTTP/2 connection to each server. One that is replaced closes after its last tunnel.
class TunnelOpener {
 public:
  Task<Result<net::ConnectionPtr>> Open(const Context& ctx, Dialer& dialer, const net::Destination& server,
                                        const TunnelRequest& request);
  void Close();

 private:
  std::map<net::Destination, http2::Client> connections_;
};

}  // namespace duvu::proxy::http
