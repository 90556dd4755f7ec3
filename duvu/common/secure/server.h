// The server end of TLS, over any connection. One server serves any number of connections, and may be
// destroyed before them.
#pragma once

#include "duvu/common/secure/connection.h"
#include "duvu/common/secure/options.h"

namespace duvu::secure {

class Server {
 public:
  static Result<Server> New(ServerOptions options);

  // The handshake runs with the first read or write, so it falls under that caller's time limit.
  std::unique_ptr<Connection> Accept(net::ConnectionPtr connection) const;

 private:
  class State;
  explicit Server(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
};

}  // namespace duvu::secure
