// The registry of stream transports. A transport builds on SocketDialer and ListenSockets, which bring the
// socket options, chaining, the PROXY protocol and the security layer.
#pragma once

#include "duvu/common/net/socket/socket.h"
#include "duvu/transport/internet/memory_settings.h"

namespace duvu::transport::internet {

// Made once for each outbound, so it is the place for connections that many streams share. The connections
// that it gives may outlive it.
class StreamDialer {
 public:
  virtual ~StreamDialer() = default;
  virtual Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) = 0;
};

using ListenerPtr = std::unique_ptr<net::Listener>;

// Both copy what they keep of the settings. A listener's address is an IP address or a Unix socket's path.
struct Transport {
  std::function<Result<std::unique_ptr<StreamDialer>>(const MemoryStreamConfig&)> NewDialer;
  std::function<Result<ListenerPtr>(const net::Destination&, const MemoryStreamConfig&)> Listen;
};

// A second transport of one name ends the process.
void RegisterTransport(const std::string& name, Transport transport);

// Both fail, naming it, for a transport or a security layer that this core does not have.
Result<std::unique_ptr<StreamDialer>> NewStreamDialer(const MemoryStreamConfig& stream);
Result<ListenerPtr> Listen(const net::Destination& local, const MemoryStreamConfig& stream);

}  // namespace duvu::transport::internet
