// The two sides of a proxy protocol. Each object is made from its record by a registered creator, belongs to
// one handler, and is closed with it.
#pragma once

#include <vector>

#include "duvu/common/protocol/user.h"
#include "duvu/features/routing/dispatcher.h"
#include "duvu/transport/internet/dialer/dialer.h"

namespace duvu::proxy {

using Dispatcher = features::routing::Dispatcher;
using Dialer = transport::internet::Dialer;

class Inbound : public virtual Object {
 public:
  virtual std::vector<net::Network> Network() const = 0;
  // Serves one accepted connection, or the datagrams of one UDP source, which the caller closes afterwards.
  // The context has all three session records.
  virtual Task<Result<>> Process(Context ctx, net::Network network, net::Connection& conn,
                                 Dispatcher& dispatcher) = 0;
  virtual void Close() {}
};

class Outbound : public virtual Object {
 public:
  // Carries the link to the target of the context's Outbound record, until both directions have ended. The
  // caller ends the link afterwards, and has dealt with the context's Stop and TimeoutOnly. The dialer is the
  // handler: the same every time, and alive until this object is closed.
  virtual Task<Result<>> Process(Context ctx, transport::Link link, Dialer& dialer) = 0;
  virtual void Close() {}
};

// Offered by inbounds whose users can change while they run.
class UserManager : public virtual Object {
 public:
  virtual Result<> AddUser(protocol::UserPtr user) = 0;
  virtual Result<> RemoveUser(const std::string& email) = 0;
};

}  // namespace duvu::proxy
