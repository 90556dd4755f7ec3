#include "duvu/transport/internet/domain_strategy.h"

#include "duvu/common/dice/dice.h"

namespace duvu::transport::internet {

Result<ResolveStrategy> ResolveStrategy::FromNumber(int number) {
  // After AS_IS come IP, IP4, IP6, IP46 and IP64: once to use, and once to force.
  constexpr Families kBoth{true, true}, kIPv4{true, false}, kIPv6{false, true}, kNone;
  constexpr std::pair<Families, Families> kChoices[] = {
      {kBoth, kNone}, {kIPv4, kNone}, {kIPv6, kNone}, {kIPv4, kIPv6}, {kIPv6, kIPv4}};
  constexpr int kCount = std::size(kChoices);

  if (number < 0 || number > 2 * kCount) return Fail("unknown domain strategy: ", number);
  ResolveStrategy strategy;
  if (number == 0) return strategy;
  strategy.mode_ = number <= kCount ? Mode::Use : Mode::Force;
  std::tie(strategy.preferred_, strategy.fallback_) = kChoices[(number - 1) % kCount];
  return strategy;
}

Task<std::optional<net::Address>> ResolveStrategy::ResolveIP(const Context& ctx, features::dns::Client& dns,
                                                             std::string domain,
                                                             std::optional<net::Address> local) const {
  auto found = co_await dns.LookupIP(domain, {.IPv4Enable = preferred_.ipv4 && (!local || local->IsIPv4()),
                                              .IPv6Enable = preferred_.ipv6 && (!local || local->IsIPv6())});
  if ((!found || found->empty()) && (fallback_.ipv4 || fallback_.ipv6) && !local) {
    found = co_await dns.LookupIP(domain, {.IPv4Enable = fallback_.ipv4, .IPv6Enable = fallback_.ipv6});
  }
  if (!found) WriteToLog(Fail("failed to get IP address for domain ", domain).Base(found.error()), ctx);
  if (!found || found->empty()) co_return std::nullopt;
  co_return (*found)[dice::Roll(found->size())];
}

Task<Result<net::Destination>> ResolveStrategy::Apply(const Context& ctx, features::dns::Client& dns,
                                                      net::Destination destination,
                                                      std::optional<net::Address> local) const {
  if (!HasStrategy() || !destination.Address.IsDomain()) co_return destination;
  if (auto ip = co_await ResolveIP(ctx, dns, destination.Address.Domain(), std::move(local))) {
    destination.Address = std::move(*ip);
    LogInfo(ctx, "dialing to ", destination);
  } else if (ForceIP()) {
    co_return features::dns::ErrDNSEmptyResponse;
  }
  co_return destination;
}

}  // namespace duvu::transport::internet
