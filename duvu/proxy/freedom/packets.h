// The direct outbound's datagrams: each goes to its own destination, and each answer names its source.
#pragma once

#include "duvu/transport/internet/domain_strategy.h"
#include "duvu/transport/internet/packet_conn.h"

namespace duvu {
class Counter;
}

namespace duvu::proxy::freedom {

// How a target becomes the destination that is sent to.
struct Addressing {
  bool HasOverride() const { return OverrideAddress || OverridePort != 0; }
  net::Destination Override(net::Destination target) const;

  std::optional<net::Address> OverrideAddress;
  net::Port OverridePort = 0;
  transport::internet::ResolveStrategy Strategy;
  features::dns::Client* DNS = nullptr;
};

// Borrows all that it is given.
class PacketConn final : public buf::Reader, public buf::Writer {
 public:
  // Names are resolved to the family of the local address, if there is one.
  PacketConn(const Context& ctx, net::Connection& conn, const Addressing& addressing,
             std::optional<net::Address> local);

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override;

 private:
  Task<std::optional<net::Address>> Resolve(std::string domain) const;

  const Context& ctx_;
  net::Connection& conn_;
  const Addressing& addressing_;
  const std::optional<net::Address> local_;
  // None when the datagrams go on through another outbound, which addresses them itself.
  transport::internet::PacketConnWrapper* socket_;
  Counter* write_counter_ = nullptr;
};

}  // namespace duvu::proxy::freedom
