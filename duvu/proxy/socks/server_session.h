// The server's side of a SOCKS 4, 4a or 5 handshake.
#pragma once

#include <functional>
#include <string>

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/protocol/headers.h"

namespace duvu::proxy::socks {

struct ServerSession {
  // Answers the request before it gives it. What the client sends behind it stays in `in`. After a login the
  // request has a user whose Email is the name.
  Task<Result<protocol::RequestHeader>> Handshake(buf::BufferedReader& in, buf::Writer& out) const;

  // Checks a name and a password. None: no login is asked for.
  std::function<bool(const std::string&, const std::string&)> HasAccount;
  // What a connect is told as the bound address.
  net::Destination Gateway;
  // Where clients send their datagrams. None: UDP is refused.
  std::optional<net::Destination> UdpRelay;
};

}  // namespace duvu::proxy::socks
