/*
 * Resolves domain names for the tunnel and readdresses datagrams with the results. Resolver boils
 * the tunnel's own addresses and the domain strategy down to a preferred query and perhaps a
 * fallback, fixed at construction. NamedDatagrams keeps two maps for its flow: writing looks up a
 * name it does not know and sends to the address, and reading turns the address back into the
 * name. Both maps are filled through Remember, which also bounds them.
 */
#include "duvu/proxy/wireguard/resolver.h"

#include <algorithm>

#include "duvu/common/async/cancel.h"
#include "duvu/common/dice/dice.h"
#include "duvu/common/log/log.h"
#include "duvu/proxy/wireguard/config.pb.h"

namespace duvu::proxy::wireguard {
namespace {

// Bounds the memory that a flow can take by sending to ever new names.
constexpr size_t kMostNamesPerFlow = 1024;

}  // namespace

Resolver::Resolver(features::dns::Client& dns, const DeviceConfig& config,
                   const std::vector<net::Address>& own)
    : dns_(dns),
      available_{.IPv4Enable = std::ranges::any_of(own, &net::Address::IsIPv4),
                 .IPv6Enable = std::ranges::any_of(own, &net::Address::IsIPv6)},
      preferred_(available_) {
  // A family is asked for only if the tunnel has an address of it. On a tunnel with IPv4 alone,
  // FORCE_IP64 gets a preferred query with IPv6 off and a fallback with IPv4 on.
  const features::dns::IPOption ipv4{.IPv4Enable = available_.IPv4Enable};
  const features::dns::IPOption ipv6{.IPv6Enable = available_.IPv6Enable};
  const DeviceConfig::DomainStrategy strategy = config.domain_strategy();
  // A strategy that none of these lines names keeps every available family in one query, without a
  // fallback.
  if (strategy == DeviceConfig::FORCE_IP4 || strategy == DeviceConfig::FORCE_IP46) preferred_ = ipv4;
  if (strategy == DeviceConfig::FORCE_IP6 || strategy == DeviceConfig::FORCE_IP64) preferred_ = ipv6;
  if (strategy == DeviceConfig::FORCE_IP46) fallback_ = ipv6;
  if (strategy == DeviceConfig::FORCE_IP64) fallback_ = ipv4;
}

Task<Result<std::vector<net::Address>>> Resolver::Lookup(std::string domain,
                                                         features::dns::IPOption option) const {
  auto found = co_await dns_.LookupIP(std::move(domain), option);
  // An empty answer becomes an error, so that Pick tries its fallback for it too, and so that Pick
  // and First have at least one address to take.
  if (found && found->empty()) co_return features::dns::ErrDNSEmptyResponse;
  co_return found;
}

Task<Result<net::Address>> Resolver::Pick(std::string domain) const {
  auto found = co_await Lookup(domain, preferred_);
  if (!found && fallback_) found = co_await Lookup(domain, *fallback_);
  if (!found) co_return found.error();
  co_return (*found)[dice::Roll(found->size())];
}

Task<Result<net::Address>> Resolver::First(std::string domain) const {
  co_return CO_TRY(co_await Lookup(std::move(domain), available_)).front();
}

NamedDatagrams::NamedDatagrams(net::ConnectionPtr inner, const Resolver& resolver,
                               const net::Destination& target)
    : ConnectionLayer(std::move(inner)), resolver_(resolver) {
  // The dialled name already has its address, the connection's remote one, so datagrams to it need
  // no lookup.
  if (target.Address.IsDomain()) {
    own_ = {target, RemoteAddr()};
    Remember(own_->first, own_->second);
  }
}

void NamedDatagrams::Remember(const net::Destination& named, const net::Destination& resolved) {
  if (resolved_.size() >= kMostNamesPerFlow) {
    // Both maps are emptied together, so that they keep describing the same pairs. Other names are
    // looked up again at their next datagram, and may then get another address.
    resolved_.clear();
    named_.clear();
    // The name the flow was dialled for stays: its answers are the ones the client waits for most.
    if (own_) {
      resolved_[own_->first] = own_->second;
      named_[own_->second] = own_->first;
    }
  }
  resolved_[named] = resolved;
  // When two names lead to the same address and port, the later one takes this entry.
  named_[resolved] = named;
}

Task<Result<buf::MultiBuffer>> NamedDatagrams::ReadMultiBuffer() {
  buf::MultiBuffer datagrams = CO_TRY(co_await inner_->ReadMultiBuffer());
  for (buf::Buffer& datagram : datagrams) {
    if (!datagram.UDP) continue;
    // A datagram from an address without a known name keeps that address.
    if (const auto known = named_.find(*datagram.UDP); known != named_.end()) datagram.UDP = known->second;
  }
  co_return datagrams;
}

Task<Result<>> NamedDatagrams::WriteMultiBuffer(buf::MultiBuffer datagrams) {
  buf::MultiBuffer addressed;
  for (buf::Buffer& datagram : datagrams) {
    if (datagram.UDP && datagram.UDP->Address.IsDomain()) {
      const net::Destination named = *datagram.UDP;
      if (!resolved_.contains(named)) {
        const Result<net::Address> address = co_await resolver_.Pick(named.Address.Domain());
        // The lookup may have suspended the write for long. If it was cancelled meanwhile, it ends
        // here instead of going on to the next name.
        CO_TRY(co_await CheckCancelled{});
        if (!address) {
          WriteToLog(Fail("failed to lookup DNS").Base(address.error()));
          // Nothing is remembered of a failure, so the next datagram to this name tries again.
          continue;
        }
        Remember(named, net::UDPDestination(*address, named.Port));
      }
      datagram.UDP = resolved_[named];
    }
    addressed.Append(std::move(datagram));
  }
  co_return co_await inner_->WriteMultiBuffer(std::move(addressed));
}

}  // namespace duvu::proxy::wireguard
