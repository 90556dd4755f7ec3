#include "duvu/infra/conf/dns.h"

#include <algorithm>

#include "duvu/app/dns/config.pb.h"
#include "duvu/common/bytes/bytes.h"
#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"
#include "duvu/infra/conf/rule_entries.h"

namespace duvu::infra::conf {
namespace {

namespace dns = app::dns;
using app::router::DomainMatch;
using HostMapping = dns::Config::HostMapping;

dns::QueryStrategy ResolveQueryStrategy(std::string_view name) {
  const QueryFamilies families = ParseQueryStrategy(name);
  if (!families.ipv6) return dns::USE_IP4;
  return families.ipv4 ? dns::USE_IP : dns::USE_IP6;
}

// Only a damaged data file has a type that is not known.
std::optional<dns::DomainMatchingType> MatchingType(DomainMatch::Type type) {
  switch (type) {
    case DomainMatch::Plain:
      return dns::Keyword;
    case DomainMatch::Regex:
      return dns::Regex;
    case DomainMatch::Domain:
      return dns::Subdomain;
    case DomainMatch::Full:
      return dns::Full;
    default:
      return std::nullopt;
  }
}

Result<std::string> ClientIP(const std::optional<Address>& address) {
  if (!address) return "";
  if (address->IsDomain()) return Fail("not an IP address:", *address);
  return std::string(AsText(address->IP()));
}

// The answer of a host entry. A domain among its addresses replaces all the others.
HostMapping GetHostMapping(const std::vector<Address>& addresses) {
  HostMapping mapping;
  const auto alias = std::ranges::find_if(addresses, &Address::IsDomain);
  if (alias != addresses.end()) {
    mapping.set_proxied_domain(alias->Domain());
  } else {
    for (const Address& address : addresses) mapping.add_ip(std::string(AsText(address.IP())));
  }
  return mapping;
}

// Keys are like the domain entries of routing rules, except that a bare name matches in full.
Result<DomainList> ParseHostKey(std::string_view key) {
  if (key.starts_with("ext:")) {
    const auto [file, list] = TRY(SplitExternal(key));
    return Wrap(LoadGeositeWithAttr(file, list), "failed to load domain list: ", list, " from ", file);
  }
  if (key == "geosite:") return Fail("empty geosite rule: ", key);
  if (CutPrefix(key, "geosite:"))
    return Wrap(LoadGeositeWithAttr(kGeoSiteFile, key), "failed to load geosite: ", key);
  if (key.starts_with("dotless:")) return ParseDomainRule(key);

  constexpr std::pair<std::string_view, std::string_view> kPatterns[] = {
      {"domain:", "domain"}, {"regexp:", "regexp"}, {"keyword:", "keyword"}, {"full:", "full domain"}};
  for (const auto& [prefix, kind] : kPatterns) {
    if (key == prefix) return Fail("empty ", kind, " type of rule: ", key);
    if (key.starts_with(prefix)) return ParseDomainRule(key);
  }
  return ParseDomainRule(Concat("full:", key));
}

Result<> AddHosts(const HostsWrapper& wrapper, dns::Config& config) {
  for (const auto& [key, addresses] : wrapper.hosts) {
    const DomainList domains = TRY(ParseHostKey(key));
    HostMapping mapping = GetHostMapping(addresses);
    for (const app::router::Domain& domain : domains) {
      mapping.set_type(MatchingType(domain.type()).value_or(dns::Full));
      mapping.set_domain(domain.value());
      *config.add_static_hosts() = mapping;
    }
  }
  return {};
}

Result<> AddPreferredDomains(const std::string& entry, dns::NameServer& server) {
  const DomainList domains = TRY(Wrap(ParseDomainRule(entry), "invalid domain rule: ", entry));
  for (const app::router::Domain& domain : domains) {
    const std::optional<dns::DomainMatchingType> type = MatchingType(domain.type());
    if (!type) return Fail("unknown domain type");
    dns::NameServer::PriorityDomain* preferred = server.add_prioritized_domain();
    preferred->set_type(*type);
    preferred->set_domain(domain.value());
  }
  dns::NameServer::OriginalRule* original = server.add_original_rules();
  original->set_rule(entry);
  original->set_size(domains.size());
  return {};
}

Result<> DecodeHosts(const json::Value& object, std::map<std::string, std::vector<Address>>& hosts) {
  for (const auto& [key, value] : TRY(json::As<std::map<std::string, json::Value>>(object))) {
    if (!json::Decode(json::AsList(value), hosts[key])) return Fail("invalid address");
  }
  return {};
}

}  // namespace

QueryFamilies ParseQueryStrategy(std::string_view name) {
  const std::string lower = ToLower(name);
  for (const std::string stem :
       {"useip", "useipv", "use_ip", "use_ipv", "use_ip_v", "use-ip", "use-ipv", "use-ip-v"}) {
    if (lower == stem + '4') return {.ipv6 = false};
    if (lower == stem + '6') return {.ipv4 = false};
  }
  return {};
}

json::Fields NameServerConfig::Fields() {
  return {{"address", address},
          {"port", port},
          {"clientIp", client_ip},
          {"skipFallback", skip_fallback},
          {"domains", domains},
          {"expectIps", expect_ips},
          {"queryStrategy", query_strategy}};
}

Result<> NameServerConfig::UnmarshalJSON(const json::Value& value) {
  if (value.kind == json::Kind::kText) return json::Decode(value, address);
  if (json::DecodeObject(value, Fields())) return {};
  return Fail("failed to parse name server: ", json::Write(value));
}

Result<dns::NameServer> NameServerConfig::Build() const {
  if (!address) return Fail("NameServer address is not specified.");
  dns::NameServer server;
  for (const std::string& entry : domains) TRY(AddPreferredDomains(entry, server));
  *server.mutable_geoip() = TRY(Wrap(ToCidrList(expect_ips), "invalid IP rule: ", expect_ips));
  server.set_client_ip(TRY(ClientIP(client_ip)));
  server.mutable_address()->set_network(common::net::UDP);
  *server.mutable_address()->mutable_address() = address->Build();
  server.mutable_address()->set_port(port);
  server.set_skipfallback(skip_fallback);
  server.set_query_strategy(ResolveQueryStrategy(query_strategy));
  return server;
}

Result<> HostsWrapper::UnmarshalJSON(const json::Value& value) {
  return Wrap(DecodeHosts(value, hosts), "invalid DNS hosts");
}

json::Fields DNSConfig::Fields() {
  return {{"servers", servers},
          {"hosts", hosts},
          {"clientIp", client_ip},
          {"tag", tag},
          {"queryStrategy", query_strategy},
          {"disableCache", disable_cache},
          {"disableFallback", disable_fallback},
          {"disableFallbackIfMatch", disable_fallback_if_match}};
}

Result<TypedMessage> DNSConfig::Build() const {
  dns::Config config;
  config.set_tag(tag);
  config.set_disablecache(disable_cache);
  config.set_disablefallback(disable_fallback);
  config.set_disablefallbackifmatch(disable_fallback_if_match);
  config.set_query_strategy(ResolveQueryStrategy(query_strategy));
  config.set_client_ip(TRY(ClientIP(client_ip)));
  for (const NameServerConfig& server : servers)
    *config.add_name_server() = TRY(Wrap(server.Build(), "failed to build nameserver"));
  TRY(Wrap(AddHosts(hosts, config), "failed to build hosts"));
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
