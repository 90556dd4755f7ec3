#include "ostrel_sdk/ostrel-win-sdk/tun/iproute_tools.h"

#include <algorithm>

#include "duvu/common/text/strings.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/tun_device.h"

namespace ostrel {
namespace {

constexpr const char* kTable = "8610";
constexpr const char* kOwnTrafficRule = "8610";
constexpr const char* kKnownNetworksRule = "8611";
constexpr const char* kAdapterRule = "8612";

// The word behind a keyword, as in "via 10.0.0.1", or nothing.
std::string ValueOf(std::string_view keyword, std::string_view line) {
  const std::vector<std::string_view> words = Split(line, ' ');
  const auto found = std::ranges::find(words, keyword);
  return words.end() - found < 2 ? "" : std::string(TrimSpace(found[1]));
}

}  // namespace

Task<Result<DefaultRoute>> IprouteTools::FindDefaultRoute() {
  // They come in the order of their metrics.
  const std::string routes = CO_TRY(co_await run_({"ip", "-4", "route", "show", "default"}));
  for (const std::string_view line : Split(routes, '\n')) {
    DefaultRoute route{.local_ip = ValueOf("src", line), .gateway = ValueOf("via", line)};
    if (!net::ParseIP(route.gateway)) continue;
    if (route.local_ip.empty()) {
      const Command ask{"ip", "-4", "route", "get", route.gateway, "oif", ValueOf("dev", line)};
      route.local_ip = ValueOf("src", CO_TRY(co_await run_(ask)));
    }
    if (!route.local_ip.empty()) co_return route;
  }
  co_return ErrNoDefaultRoute;
}

Task<Result<bool>> IprouteTools::HasAdapter(const Tun2SocksStartOptions& options) {
  co_return CO_TRY(co_await run_({"ip", "-brief", "link", "show"})).contains(options.tunName);
}

Task<Result<>> IprouteTools::Configure(const Tun2SocksStartOptions& options) {
  const DefaultRoute way_out = CO_TRY(Wrap(co_await FindDefaultRoute(), "no default route"));
  co_await RemoveRoutes(options);
  const std::string& name = options.tunName;
  const Command commands[] = {
      {"ip", "-4", "address", "add", options.tunIp + "/24", "dev", name},
      {"ip", "link", "set", "dev", name, "mtu", Concat(TunDevice::kMtu), "up"},
      {"ip", "-4", "route", "add", "default", "via", options.tunGateway, "dev", name, "table", kTable},
      {"ip", "-4", "rule", "add", "pref", kOwnTrafficRule, "from", way_out.local_ip, "lookup", "main"},
      {"ip", "-4", "rule", "add", "pref", kKnownNetworksRule, "lookup", "main", "suppress_prefixlength", "0"},
      {"ip", "-4", "rule", "add", "pref", kAdapterRule, "lookup", kTable},
  };
  for (const Command& command : commands) CO_TRY(co_await run_(command));
  co_return {};
}

Task<Result<>> IprouteTools::RouteIPv6(const Tun2SocksStartOptions& options) {
  const std::string& name = options.tunName;
  Result<std::string> outcome = co_await run_(
      {"ip", "-6", "address", "add", Concat(kAdapterIPv6, kAdapterIPv6Prefix), "dev", name, "nodad"});
  for (const std::string_view half : kIPv6Halves) {
    Result<std::string> added = co_await run_({"ip", "-6", "route", "add", std::string(half), "dev", name});
    if (outcome) outcome = std::move(added);
  }
  if (!outcome) co_return std::unexpected(outcome.error());
  co_return {};
}

Task<Result<bool>> IprouteTools::IsConfigured(const Tun2SocksStartOptions& options) {
  const auto address = CO_TRY(co_await run_({"ip", "-4", "address", "show", "dev", options.tunName}));
  co_return address.contains(options.tunIp);
}

Task<> IprouteTools::RemoveRoutes(const Tun2SocksStartOptions&) {
  for (const char* rule : {kAdapterRule, kKnownNetworksRule, kOwnTrafficRule})
    (void)co_await run_({"ip", "-4", "rule", "delete", "pref", rule});
}

}  // namespace ostrel
