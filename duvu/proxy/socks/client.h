// The SOCKS outbound. It speaks version 5 whatever its setting; "4" and "4a" only restrict the targets.
#pragma once

#include "duvu/common/protocol/server_spec.h"
#include "duvu/features/dns/dns.h"
#include "duvu/features/policy/policy.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/socks/client_handshake.h"
#include "duvu/proxy/socks/config.pb.h"

namespace duvu::proxy::socks {

class Client final : public Outbound {
 public:
  static Result<std::shared_ptr<Client>> New(const Context& ctx, const ClientConfig& config);

  Task<Result<>> Process(Context ctx, transport::Link link, Dialer& dialer) override;

 private:
  Task<Result<net::Destination>> FitToVersion(net::Destination target) const;

  protocol::ServerList servers_;
  Version version_ = SOCKS5;
  const features::policy::Manager* policies_ = nullptr;
  features::dns::Client* dns_ = nullptr;
};

}  // namespace duvu::proxy::socks
