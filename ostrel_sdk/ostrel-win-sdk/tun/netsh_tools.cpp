#include "ostrel_sdk/ostrel-win-sdk/tun/netsh_tools.h"

#include <re2/re2.h>

#include "duvu/common/text/strings.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/tun_device.h"

namespace ostrel {

Task<Result<DefaultRoute>> NetshTools::FindDefaultRoute() {
  // Neither an "On-link" route nor a line of the persistent table matches.
  static const RE2 kRoute(R"(\b0\.0\.0\.0\s+0\.0\.0\.0\s+(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})\s+)"
                          R"((\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})\s+(\d+)\b)",
                          RE2::Latin1);
  const std::string table = CO_TRY(co_await run_({"route", "print", "-4"}));
  Result<DefaultRoute> best = ErrNoDefaultRoute;
  int64_t best_metric = 0;
  for (const std::string_view line : Split(table, '\n')) {
    DefaultRoute route;
    int64_t metric;
    if (!RE2::PartialMatch(line, kRoute, &route.gateway, &route.local_ip, &metric)) continue;
    if (best && metric >= best_metric) continue;
    best = std::move(route);
    best_metric = metric;
  }
  co_return best;
}

Task<Result<bool>> NetshTools::HasAdapter(const Tun2SocksStartOptions& options) {
  co_return CO_TRY(co_await run_({"netsh", "interface", "show", "interface"})).contains(options.tunName);
}

Task<Result<>> NetshTools::Configure(const Tun2SocksStartOptions& options) {
  // Both settings are tried whatever the first answers, and the last one's outcome counts; whether the
  // address took shows in the verification that follows.
  (void)co_await run_({"netsh", "interface", "ipv4", "set", "address", options.tunName, "static",
                       options.tunIp, "255.255.255.0", options.tunGateway, "3"});
  CO_TRY(co_await run_({"netsh", "interface", "ipv4", "add", "dns", options.tunName, options.tunDns}));
  // The stack takes packets this large; a system that refuses them only costs speed, so it fails nothing.
  (void)co_await run_({"netsh", "interface", "ipv4", "set", "subinterface", options.tunName,
                       Concat("mtu=", TunDevice::kMtu), "store=active"});
  co_return {};
}

// Only for as long as the adapter lives.
Task<Result<>> NetshTools::RouteIPv6(const Tun2SocksStartOptions& options) {
  Result<std::string> outcome =
      co_await run_({"netsh", "interface", "ipv6", "add", "address", options.tunName,
                     Concat(kAdapterIPv6, kAdapterIPv6Prefix), "store=active"});
  for (const std::string_view half : kIPv6Halves) {
    Result<std::string> added = co_await run_(
        {"netsh", "interface", "ipv6", "add", "route", std::string(half), options.tunName, "store=active"});
    if (outcome) outcome = std::move(added);
  }
  if (!outcome) co_return std::unexpected(outcome.error());
  co_return {};
}

Task<Result<bool>> NetshTools::IsConfigured(const Tun2SocksStartOptions& options) {
  const auto address =
      CO_TRY(co_await run_({"netsh", "interface", "ipv4", "show", "address", options.tunName}));
  const auto dns = CO_TRY(co_await run_({"netsh", "interface", "ipv4", "show", "dns", options.tunName}));
  co_return address.contains(options.tunIp) && dns.contains(options.tunDns);
}

Task<> NetshTools::RemoveRoutes(const Tun2SocksStartOptions& options) {
  (void)co_await run_({"route", "delete", "0.0.0.0", options.tunGateway});
  for (const std::string_view half : kIPv6Halves)
    (void)co_await run_(
        {"netsh", "interface", "ipv6", "delete", "route", std::string(half), options.tunName});
  (void)co_await run_(
      {"netsh", "interface", "ipv6", "delete", "address", options.tunName, std::string(kAdapterIPv6)});
}

}  // namespace ostrel
