// The Shadowsocks outbound: one connection, or one UDP socket, to a server for each connection that it
// carries.
#pragma once

#include "duvu/common/protocol/server_spec.h"
#include "duvu/features/policy/policy.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/shadowsocks/config.pb.h"

namespace duvu::proxy::shadowsocks {

class Client final : public Outbound {
 public:
  static Result<std::shared_ptr<Client>> New(const Context& ctx, const ClientConfig& config);

  Task<Result<>> Process(Context ctx, transport::Link link, Dialer& dialer) override;

 private:
  protocol::ServerList servers_;
  const features::policy::Manager* policies_ = nullptr;
};

}  // namespace duvu::proxy::shadowsocks
