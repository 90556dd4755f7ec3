// Turns names into addresses of the families that the tunnel has and that its domain strategy asks for.
#pragma once

#include <map>
#include <optional>
#include <utility>

#include "duvu/common/net/conn/connection.h"
#include "duvu/features/dns/dns.h"

namespace duvu::proxy::wireguard {

class DeviceConfig;

class Resolver {
 public:
  Resolver(features::dns::Client& dns, const DeviceConfig& config, const std::vector<net::Address>& own);

  // One of the addresses, at random. An answer without any is ErrDNSEmptyResponse.
  Task<Result<net::Address>> Pick(std::string domain) const;
  // The first address, whatever the strategy.
  Task<Result<net::Address>> First(std::string domain) const;

 private:
  Task<Result<std::vector<net::Address>>> Lookup(std::string domain, features::dns::IPOption option) const;

  features::dns::Client& dns_;
  features::dns::IPOption available_, preferred_;
  std::optional<features::dns::IPOption> fallback_;
};

// Lets datagrams name their destinations. A name keeps its address for the flow, and what comes from there is
// marked with the name again. A datagram whose name has no address is dropped.
class NamedDatagrams final : public net::ConnectionLayer {
 public:
  // `target` is what the connection was dialled for.
  NamedDatagrams(net::ConnectionPtr inner, const Resolver& resolver, const net::Destination& target);

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override;

 private:
  void Remember(const net::Destination& named, const net::Destination& resolved);

  const Resolver& resolver_;
  std::map<net::Destination, net::Destination> resolved_, named_;
  // What the flow was dialled for, by name, and where that name led.
  std::optional<std::pair<net::Destination, net::Destination>> own_;
};

}  // namespace duvu::proxy::wireguard
