// The WireGuard outbound. Its first connection builds the tunnel, and all share it until the outbound closes.
#pragma once

#include "duvu/common/async/mutex.h"
#include "duvu/features/policy/policy.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/wireguard/config.pb.h"
#include "duvu/proxy/wireguard/resolver.h"
#include "duvu/proxy/wireguard/tunnel.h"

namespace duvu::proxy::wireguard {

class Handler final : public Outbound {
 public:
  static Result<std::shared_ptr<Handler>> New(const Context& ctx, const DeviceConfig& config);

  Task<Result<>> Process(Context ctx, transport::Link link, Dialer& dialer) override;
  void Close() override;

 private:
  Task<Result<>> ProcessWireGuard(Dialer& dialer);
  Task<Result<std::unique_ptr<Tunnel>>> MakeVirtualTun(Dialer& dialer) const;
  Task<Result<net::Destination>> LocatePeer(std::string endpoint) const;
  Task<Result<net::Destination>> Resolve(net::Destination target) const;
  Task<Result<net::ConnectionPtr>> Dial(net::Destination target);

  core::Instance* instance_ = nullptr;
  DeviceConfig config_;
  features::policy::Manager* policies_ = nullptr;
  std::optional<Resolver> resolver_;
  Mutex building_;
  bool closed_ = false;
  std::unique_ptr<Tunnel> tunnel_;
};

}  // namespace duvu::proxy::wireguard
