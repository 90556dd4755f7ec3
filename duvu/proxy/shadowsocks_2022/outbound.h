// The Shadowsocks 2022 outbound: one connection, or one UDP socket, to the server for each connection that it
// carries; with UDP over TCP, a UDP flow too takes a connection. Its key may be a chain, for a server of
// several users or a relay.
#pragma once

#include "duvu/common/signal/activity_timer.h"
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
  struct Opened;

  Task<Result<>> CarryStream(const Context& ctx, transport::Link link, net::Connection& conn);
  Task<Result<>> CarryPackets(const Context& ctx, transport::Link link, net::Connection& conn);
  Task<Result<>> CarryPacketsInStream(const Context& ctx, transport::Link link, net::Connection& conn);
  Task<Result<Opened>> Open(net::Connection& conn, const net::Destination& to, buf::MultiBuffer first) const;
  Task<Result<>> Receive(ByteView request_salt, net::Connection& conn, buf::Writer& to,
                         signal::ActivityTimer& timer, bool packets) const;

  net::Destination server_;
  const Method* method_ = nullptr;
  std::vector<Bytes> keys_;
  // The version of UDP over TCP, when UDP flows travel that way.
  std::optional<uint8_t> udp_over_tcp_;
  const features::policy::Manager* policies_ = nullptr;
};

}  // namespace duvu::proxy::shadowsocks_2022
