// The HTTP proxy outbound: each TCP connection becomes a tunnel through one of its servers.
#pragma once

#include "duvu/common/protocol/server_spec.h"
#include "duvu/features/policy/policy.h"
#include "duvu/proxy/http/config.pb.h"
#include "duvu/proxy/http/tunnel.h"

namespace duvu::proxy::http {

class Client final : public Outbound {
 public:
  static Result<std::shared_ptr<Client>> New(const Context& ctx, const ClientConfig& config);

  Task<Result<>> Process(Context ctx, transport::Link link, Dialer& dialer) override;
  void Close() override { tunnels_.Close(); }

 private:
  struct Tunnel {
    net::ConnectionPtr Conn;
    features::policy::Timeout Timeouts;
  };

  Result<duvu::http::Header> FillRequestHeader(const Context& ctx) const;
  // One attempt, with the next server.
  Task<Result<Tunnel>> SetUpHTTPTunnel(const Context& ctx, Dialer& dialer, TunnelRequest request);

  protocol::ServerList servers_;
  std::vector<Header> header_;
  const features::policy::Manager* policies_ = nullptr;
  TunnelOpener tunnels_;
};

}  // namespace duvu::proxy::http
