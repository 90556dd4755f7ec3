// How an outbound protocol opens its connections: with its handler's transport, security and socket settings.
#pragma once

#include <optional>

#include "duvu/common/net/conn/connection.h"
#include "duvu/common/session/session.h"

namespace duvu::transport::internet {

class Dialer {
 public:
  virtual ~Dialer() = default;

  // On a UDP connection each buffer is one datagram, to and from that destination.
  virtual Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) = 0;
  // The configured local address to send from.
  virtual std::optional<net::Address> Address() const = 0;
};

}  // namespace duvu::transport::internet
