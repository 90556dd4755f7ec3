// The whole configuration document, between its text and the records that a core is made from.
#pragma once

#include "duvu/infra/conf/dns.h"
#include "duvu/infra/conf/fakedns.h"
#include "duvu/infra/conf/inbound.h"
#include "duvu/infra/conf/observatory.h"
#include "duvu/infra/conf/outbound.h"
#include "duvu/infra/conf/policy.h"
#include "duvu/infra/conf/reverse.h"
#include "duvu/infra/conf/router.h"
#include "duvu/infra/conf/services.h"

namespace duvu::core {
class Config;
}

namespace duvu::infra::conf {

struct Config {
  // Earlier ways to write inbounds and outbounds. They come before `inbounds` and `outbounds`.
  uint16_t port = 0;  // For a first inbound that has none.
  std::optional<InboundDetourConfig> inbound;
  std::optional<OutboundDetourConfig> outbound;
  std::optional<std::vector<InboundDetourConfig>> inbound_detour;
  std::optional<std::vector<OutboundDetourConfig>> outbound_detour;

  std::optional<LogConfig> log;
  std::optional<RouterConfig> routing;
  std::optional<DNSConfig> dns;
  std::vector<InboundDetourConfig> inbounds;
  std::vector<OutboundDetourConfig> outbounds;
  std::optional<TransportConfig> transport;
  std::optional<PolicyConfig> policy;
  std::optional<APIConfig> api;
  std::optional<MetricsConfig> metrics;
  std::optional<StatsConfig> stats;
  std::optional<ReverseConfig> reverse;
  std::optional<FakeDNSConfig> fake_dns;
  std::optional<ObservatoryConfig> observatory;
  std::optional<BurstObservatoryConfig> burst_observatory;

  json::Fields Fields();

  // Fills defaults into the document first. Reads the data files and certificates that it names.
  Result<core::Config> Build();

  // Merges a later document into this one. Its sections replace ours, except `port` and `burstObservatory`,
  // which only the first document sets; its inbounds and outbounds replace those of the same tag. New
  // outbounds go to the front, where the default is, unless `name` contains "tail".
  void Override(Config later, std::string_view name);
};

}  // namespace duvu::infra::conf
