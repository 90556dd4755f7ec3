// The WireGuard inbound. The clients' datagrams feed one tunnel, and every connection that they open inside
// it is dispatched to the address that it asks for.
#pragma once

#include "duvu/common/async/task_group.h"
#include "duvu/features/policy/policy.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/wireguard/config.pb.h"
#include "duvu/proxy/wireguard/tunnel.h"

namespace duvu::proxy::wireguard {

class Server final : public Inbound {
 public:
  static Result<std::shared_ptr<Server>> New(const Context& ctx, const DeviceConfig& config);

  std::vector<net::Network> Network() const override { return {net::Network::UDP}; }
  Task<Result<>> Process(Context ctx, net::Network network, net::Connection& conn,
                         Dispatcher& dispatcher) override;
  void Close() override;

 private:
  struct RoutingInfo {
    Context Ctx;
    proxy::Dispatcher& Dispatcher;
  };

  void Accept(net::ConnectionPtr conn);
  Task<> ForwardConnection(Context ctx, Dispatcher& dispatcher, net::ConnectionPtr conn) const;

  features::policy::Manager* policies_ = nullptr;
  // The client flow whose datagram the tunnel is handling: only then can a connection come about.
  const RoutingInfo* carrier_ = nullptr;
  std::unique_ptr<Tunnel> tunnel_;
  TaskGroup connections_;
};

}  // namespace duvu::proxy::wireguard
