// Opens the connection that a transport runs on: a socket, or a chained outbound, under the security layer.
// By itself it is the plain TCP transport.
#pragma once

#include "duvu/transport/internet/security.h"
#include "duvu/transport/internet/transport.h"

namespace duvu::transport::internet {

class SocketDialer final : public StreamDialer {
 public:
  static Result<std::unique_ptr<SocketDialer>> New(const MemoryStreamConfig& stream, Alpn alpn = {});

  // Asks for the configured server name, or else for the destination's host.
  Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) override;
  // Asks for the given name.
  Task<Result<net::ConnectionPtr>> DialAs(Context ctx, net::Destination destination, std::string server_name);

  bool Secure() const { return security_ != nullptr; }
  // As configured; empty for none.
  std::string ServerName() const { return security_ ? security_->ServerName() : ""; }

 private:
  std::shared_ptr<const SocketConfig> socket_settings_;
  std::unique_ptr<SecurityClient> security_;
};

}  // namespace duvu::transport::internet
