#include "duvu/app/dns/client.h"

#include "duvu/app/dns/config.pb.h"
#include "duvu/app/dns/hosts.h"
#include "duvu/app/dns/kinds.h"
#include "duvu/common/async/cancel.h"
#include "duvu/common/net/convert.h"

namespace duvu::app::dns {
namespace {

constexpr auto kQueryTime = std::chrono::seconds(4);

ServerStrategy StrategyOf(int value) {
  switch (value) {
    case USE_IP4:
      return ServerStrategy::UseIP4;
    case USE_IP6:
      return ServerStrategy::UseIP6;
    default:
      return ServerStrategy::UseIP;
  }
}

// Names that only the local network knows.
void AddLocalNameRules(NameServer& config) {
  const auto add = [&](DomainMatchingType type, std::string domain) {
    NameServer::PriorityDomain* rule = config.add_prioritized_domain();
    rule->set_type(type);
    rule->set_domain(std::move(domain));
  };
  add(Regex, "^[^.]+$");
  for (const char* domain :
       {"local", "localdomain", "localhost", "lan", "home.arpa", "example", "invalid", "test"}) {
    add(Subdomain, domain);
  }
  NameServer::OriginalRule* names = config.add_original_rules();
  names->set_rule("geosite:private");
  names->set_size(9);
}

void LogClientIP(const net::Address& address, ByteView client_ip) {
  if (client_ip.empty()) return;
  const std::string text = address.IsDomain() ? address.Domain() : std::string(AsText(address.IP()));
  LogInfo("DNS: client ", text, " uses clientIP ", *net::IPAddress(client_ip));
}

}  // namespace

Result<std::unique_ptr<Client>> Client::New(NameServer config, Bytes client_ip,
                                            features::routing::Dispatcher& dispatcher,
                                            router::GeoIPMatcherContainer& container,
                                            const RuleCallback& add_rule) {
  const net::Destination address = TRY(net::AsDestination(config.address()));
  auto client = std::make_unique<Client>();
  Result<std::unique_ptr<Server>> server =
      NewServer(address, dispatcher, StrategyOf(config.query_strategy()));
  if (!server) return Fail("failed to create nameserver").Base(server.error()).AtWarning();
  client->server_ = std::move(*server);
  if (client->Name() == "localhost") AddLocalNameRules(config);

  // Each written rule may stand for many domains; its text names them all.
  size_t rule = 0, count = 0;
  for (const NameServer::PriorityDomain& domain : config.prioritized_domain()) {
    Result<strmatcher::Matcher> matcher = ToStrMatcher(domain.type(), domain.domain());
    if (!matcher) return Fail("failed to create prioritized domain").Base(matcher.error()).AtWarning();
    const uint16_t index = static_cast<uint16_t>(rule);
    if (rule < static_cast<size_t>(config.original_rules_size())) {
      const NameServer::OriginalRule& names = config.original_rules(static_cast<int>(rule));
      if (rule >= client->domains_.size()) client->domains_.push_back(names.rule());
      if (++count >= names.size()) {
        count = 0;
        ++rule;
      }
    } else {
      client->domains_.push_back(matcher->String());
      ++rule;
    }
    add_rule(std::move(*matcher), index);
  }

  for (const router::GeoIP& list : config.geoip()) {
    Result<std::shared_ptr<const router::GeoIPMatcher>> matcher = container.Add(list);
    if (!matcher) return Fail("failed to create ip matcher").Base(matcher.error()).AtWarning();
    client->expect_ips_.push_back(std::move(*matcher));
  }
  LogClientIP(address.Address, client_ip);
  client->client_ip_ = std::move(client_ip);
  client->skip_fallback_ = config.skipfallback();
  return client;
}

Result<std::unique_ptr<Client>> Client::NewSimple(const net::Destination& address, Bytes client_ip,
                                                  features::routing::Dispatcher& dispatcher) {
  auto client = std::make_unique<Client>();
  Result<std::unique_ptr<Server>> server = NewServer(address, dispatcher, ServerStrategy::UseIP);
  if (!server) return Fail("failed to create nameserver").Base(server.error()).AtWarning();
  client->server_ = std::move(*server);
  LogClientIP(address.Address, client_ip);
  client->client_ip_ = std::move(client_ip);
  return client;
}

std::unique_ptr<Client> Client::NewLocal() {
  auto client = std::make_unique<Client>();
  client->server_ = NewLocalNameServer();
  return client;
}

Task<Result<IPs>> Client::QueryIP(Context ctx, std::string domain, IPOption option, bool disable_cache) {
  Result<IPs> ips = co_await WithTimeout(
      kQueryTime, server_->QueryIP(std::move(ctx), domain, client_ip_, option, disable_cache));
  if (!ips) co_return ips;
  co_return MatchExpectedIPs(domain, std::move(*ips));
}

Result<IPs> Client::MatchExpectedIPs(const std::string& domain, IPs ips) const {
  if (expect_ips_.empty()) return ips;
  std::erase_if(ips, [&](const net::Address& ip) {
    return std::ranges::none_of(expect_ips_, [&](const auto& matcher) { return matcher->Match(ip); });
  });
  if (ips.empty()) return ErrExpectIPsNotMatch;
  LogDebug("domain ", domain, " expectIPs ", ips, " matched at server ", Name());
  return ips;
}

}  // namespace duvu::app::dns
