// Listens on one port, for each network that the inbound's protocol speaks, or on its Unix socket. Destroying
// it stops the listening; the streams that it has accepted belong to the receiver and go on.
#pragma once

#include "duvu/app/proxyman/inbound/receiver.h"
#include "duvu/transport/internet/transport.h"

namespace duvu::app::proxyman::inbound {

class Worker {
 public:
  // With port 0 the system picks one. A Unix socket has no port.
  static Result<std::unique_ptr<Worker>> Open(Receiver& receiver, net::Port port);

  net::Port Port() const { return port_; }

 private:
  Worker(Receiver& receiver, net::Port port) : receiver_(receiver), port_(port) {}
  Result<> Listen(net::Network network);
  Task<> AcceptAll(transport::internet::ListenerPtr listener, net::Destination gateway);

  Receiver& receiver_;
  net::Port port_;
  TaskGroup listeners_;
};

}  // namespace duvu::app::proxyman::inbound
