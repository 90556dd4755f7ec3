// The SOCKS inbound. With the tunnel up, all of the computer's traffic enters the core here.
#pragma once

#include <set>

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/features/policy/policy.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/socks/config.pb.h"

namespace duvu::proxy::socks {

class Server final : public Inbound {
 public:
  static Result<std::shared_ptr<Server>> New(const Context& ctx, const ServerConfig& config);

  std::vector<net::Network> Network() const override;
  Task<Result<>> Process(Context ctx, net::Network network, net::Connection& conn,
                         Dispatcher& dispatcher) override;

 private:
  features::policy::Session Policy() const;
  Task<Result<net::Destination>> Handshake(const Context& ctx, Duration limit, buf::BufferedReader& in,
                                           net::Connection& conn) const;
  // Everything before the relay, in a frame of its own that is gone before the connection settles down to
  // wait. No link: the request was a UDP association, held until it ended.
  Task<Result<std::optional<transport::Link>>> Open(Context& ctx, const features::policy::Session& policy,
                                                    buf::BufferedReader& in, net::Connection& conn,
                                                    Dispatcher& dispatcher);
  Task<Result<>> ProcessTCP(Context& ctx, net::Connection& conn, Dispatcher& dispatcher);
  Task<Result<>> HoldAssociation(const Context& ctx, buf::Reader& control);
  Task<Result<>> ProcessUDP(Context& ctx, net::Connection& conn, Dispatcher& dispatcher) const;

  ServerConfig config_;
  std::optional<net::Address> udp_address_;
  const features::policy::Manager* policies_ = nullptr;
  bool cone_ = false;
  // The clients that hold a UDP ASSOCIATE open, once for each.
  std::multiset<net::Address> associations_;
};

}  // namespace duvu::proxy::socks
