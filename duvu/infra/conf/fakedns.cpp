#include "duvu/infra/conf/fakedns.h"

#include <algorithm>

#include "duvu/app/dns/fakedns/config.pb.h"
#include "duvu/common/log/log.h"
#include "duvu/common/text/strings.h"
#include "duvu/infra/conf/config.h"
#include "duvu/infra/conf/records.h"

namespace duvu::infra::conf {
namespace {

bool IsFake(const NameServerConfig& server) {
  return server.address && server.address->IsDomain() && EqualFold(server.address->Domain(), "fakedns");
}

bool SniffsFakeDNS(const InboundDetourConfig& inbound) {
  if (!inbound.sniffing || !inbound.sniffing->enabled) return false;
  return std::ranges::any_of(inbound.sniffing->dest_override, [](std::string_view name) {
    return EqualFold(name, "fakedns") || EqualFold(name, "fakedns+others");
  });
}

FakeDNSConfig DefaultPools(QueryFamilies families) {
  const int64_t size = families.ipv4 && families.ipv6 ? 32768 : 65535;
  FakeDNSConfig config;
  if (families.ipv4) config.pools.push_back({"198.18.0.0/15", size});
  if (families.ipv6) config.pools.push_back({"fc00::/18", size});
  return config;
}

}  // namespace

Result<> FakeDNSConfig::UnmarshalJSON(const json::Value& value) {
  if (!json::Decode(json::AsList(value), pools)) return Fail("invalid fakedns config");
  return {};
}

Result<TypedMessage> FakeDNSConfig::Build() const {
  app::dns::fakedns::FakeDnsPoolMulti config;
  for (const FakeDNSPoolElementConfig& pool : pools) {
    app::dns::fakedns::FakeDnsPool* record = config.add_pools();
    record->set_ip_pool(pool.ip_pool);
    record->set_lrusize(pool.pool_size);
  }
  return ToTypedMessage(config);
}

void PostProcessFakeDNS(Config& document) {
  if (!document.dns || std::ranges::none_of(document.dns->servers, IsFake)) return;
  if (!document.fake_dns) document.fake_dns = DefaultPools(ParseQueryStrategy(document.dns->query_strategy));
  if (std::ranges::none_of(document.inbounds, SniffsFakeDNS)) {
    LogWarning("Defined FakeDNS but haven't enabled FakeDNS destOverride at any inbound.");
  }
}

}  // namespace duvu::infra::conf
