// The Shadowsocks 2022 outbound: one connection, or one UDP socket, to the server for each connection that it
// carries. Its key may be a chain, for a server of several users or a relay.
#pragma once

#include "duvu/features/policy/policy.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/shadowsocks_2022/config.pb.h"
#include "duvu/proxy/shadowsocks_2022/method.h"

namespace duvu::proxy::shadowsocks_2022 {

class Client final : public Outbound {
 public:
  static Result<std::shared_ptr<Client>> New(const Context& ctx, const ClientConfig& config);

  Task<Result<>> Process(Context ctx, transport::Link link, Dialer& dialer) override;

 private:
  Task<Result<>> CarryStream(const Context& ctx, transport::Link link, net::Connection& conn);
  Task<Result<>> CarryPackets(const Context& ctx, transport::Link link, net::Connection& conn);

  net::Destination server_;
  const Method* method_ = nullptr;
  std::vector<Bytes> keys_;
  // Taken, but there is no framing for it: such an outbound carries TCP alone.
  bool udp_over_tcp_ = false;
  const features::policy::Manager* policies_ = nullptr;
};

}  // namespace duvu::proxy::shadowsocks_2022
