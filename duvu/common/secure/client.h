// The client end of TLS, over any connection. One client serves any number of connections, and may be
// destroyed before them.
#pragma once

#include "duvu/common/secure/connection.h"
#include "duvu/common/secure/options.h"

namespace duvu::secure {

class Client {
 public:
  static Result<Client> New(ClientOptions options = {});

  // Runs the handshake; a failure closes the connection. The server name is a host name or a bare IP address;
  // an address is checked against the certificate but not sent.
  Task<Result<std::unique_ptr<Connection>>> Connect(net::ConnectionPtr connection, std::string server_name,
                                                    std::vector<std::string> alpn = {}) const;

 private:
  class State;
  explicit Client(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
};

}  // namespace duvu::secure
