// The HTTP proxy inbound: tunnels for CONNECT, and plain requests passed on one by one.
#pragma once

#include "duvu/features/policy/policy.h"
#include "duvu/proxy/http/config.pb.h"
#include "duvu/proxy/http/plain.h"

namespace duvu::proxy::http {

class Server final : public Inbound {
 public:
  static Result<std::shared_ptr<Server>> New(const Context& ctx, const ServerConfig& config);

  std::vector<net::Network> Network() const override { return {net::Network::TCP, net::Network::UNIX}; }
  Task<Result<>> Process(Context ctx, net::Network network, net::Connection& conn,
                         Dispatcher& dispatcher) override;

 private:
  features::policy::Session Policy() const;
  bool Authenticate(const Context& ctx, const duvu::http::Header& header) const;
  Task<Result<Next>> ServeRequest(Context ctx, buf::BufferedReader& in, net::Connection& conn,
                                  Dispatcher& dispatcher) const;
  Task<Result<>> HandleConnect(Context& ctx, const net::Destination& target, buf::BufferedReader& in,
                               net::Connection& conn, Dispatcher& dispatcher) const;

  ServerConfig config_;
  const features::policy::Manager* policies_ = nullptr;
};

}  // namespace duvu::proxy::http
