#include "duvu/infra/conf/inbound.h"

#include "duvu/app/proxyman/config.pb.h"
#include "duvu/core/config.pb.h"
#include "duvu/infra/conf/dest.h"
#include "duvu/infra/conf/dokodemo.h"
#include "duvu/infra/conf/http.h"
#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"
#include "duvu/infra/conf/shadowsocks.h"
#include "duvu/infra/conf/socks.h"
#include "duvu/infra/conf/trojan.h"
#include "duvu/infra/conf/vless.h"
#include "duvu/infra/conf/vmess.h"
#include "duvu/infra/conf/wireguard.h"

namespace duvu::infra::conf {
namespace {

namespace proxyman = app::proxyman;

constexpr NamedCreator kProtocols[] = {
    {"dokodemo-door", Create<DokodemoConfig>},
    {"http", Create<HTTPServerConfig>},
    {"shadowsocks", Create<ShadowsocksServerConfig>},
    {"socks", Create<SocksServerConfig>},
    {"vless", Create<VLessInboundConfig>},
    {"vmess", Create<VMessInboundConfig>},
    {"trojan", Create<TrojanServerConfig>},
    {"wireguard", Create<WireGuardConfig>},
};

std::optional<const char*> SnifferName(std::string_view name) {
  return FindName<const char*>(name, {{"http", "http"},
                                      {"tls", "tls"},
                                      {"https", "tls"},
                                      {"ssl", "tls"},
                                      {"quic", "quic"},
                                      {"fakedns", "fakedns"},
                                      {"fakedns+others", "fakedns+others"}});
}

Result<std::vector<proxyman::KnownProtocols>> ToProtocolList(const StringList& names) {
  using enum proxyman::KnownProtocols;
  std::vector<proxyman::KnownProtocols> protocols;
  for (const std::string& name : names) {
    const auto protocol = FindName<proxyman::KnownProtocols>(
        name, {{"http", HTTP}, {"tls", TLS}, {"https", TLS}, {"ssl", TLS}});
    if (!protocol) return Fail("Unknown protocol: ", name);
    protocols.push_back(*protocol);
  }
  return protocols;
}

Result<> CheckEnoughPorts(uint32_t concurrency, const PortList& ports) {
  uint64_t count = 0;
  std::string listed;
  for (const PortRange& range : ports.ranges) {
    if (range.from <= range.to) count += range.to - range.from + 1;
    listed += range.String() + ' ';
  }
  if (concurrency >= count) return Fail("not enough ports. concurrency = ", concurrency, " ports: ", listed);
  return {};
}

Result<> BuildListener(const InboundDetourConfig& inbound, proxyman::ReceiverConfig& receiver) {
  if (const auto& listen = inbound.listen) {
    *receiver.mutable_listen() = listen->Build();
    if (listen->IsDomain() && listen->Domain() != "localhost") {
      if (IsSocketPath(listen->Domain())) return {};
      return Fail("unable to listen on domain address: ", listen->Domain());
    }
    if (!inbound.port) return Fail("Listen on specific ip without port in InboundDetour.");
  }
  if (!inbound.port) return Fail("Listen on AnyIP but no Port(s) set in InboundDetour.");
  *receiver.mutable_port_list() = inbound.port->Build();
  return {};
}

}  // namespace

json::Fields InboundDetourAllocationConfig::Fields() {
  return {{"strategy", strategy}, {"concurrency", concurrency}, {"refresh", refresh}};
}

Result<proxyman::AllocationStrategy> InboundDetourAllocationConfig::Build(const PortList& ports) const {
  using Record = proxyman::AllocationStrategy;
  const auto type = FindName<Record::Type>(
      strategy, {{"always", Record::Always}, {"random", Record::Random}, {"external", Record::External}});
  if (!type) return Fail("unknown allocation strategy: ", strategy);
  // Ports are counted only for the strategy spelt "random"; with too few ports the handler still listens on
  // what it can get, whatever the spelling.
  if (strategy == "random" && concurrency) TRY(CheckEnoughPorts(*concurrency, ports));
  Record config;
  config.set_type(*type);
  if (concurrency) config.mutable_concurrency()->set_value(*concurrency);
  if (refresh) config.mutable_refresh()->set_value(*refresh);
  return config;
}

json::Fields SniffingConfig::Fields() {
  return {{"enabled", enabled},
          {"destOverride", dest_override},
          {"domainsExcluded", domains_excluded},
          {"metadataOnly", metadata_only},
          {"routeOnly", route_only}};
}

Result<proxyman::SniffingConfig> SniffingConfig::Build() const {
  proxyman::SniffingConfig config;
  for (const std::string& name : dest_override) {
    const std::optional<const char*> sniffer = SnifferName(name);
    if (!sniffer) return Fail("unknown protocol: ", name);
    config.add_destination_override(*sniffer);
  }
  for (const std::string& domain : domains_excluded) config.add_domains_excluded(ToLower(domain));
  config.set_enabled(enabled);
  config.set_metadata_only(metadata_only);
  config.set_route_only(route_only);
  return config;
}

json::Fields InboundDetourConfig::Fields() {
  return {{"protocol", protocol},
          {"port", port},
          {"listen", listen},
          {"settings", settings},
          {"tag", tag},
          {"allocate", allocate},
          {"streamSettings", stream_settings},
          {"domainOverride", domain_override},
          {"sniffing", sniffing}};
}

Result<core::InboundHandlerConfig> InboundDetourConfig::Build() const {
  proxyman::ReceiverConfig receiver;
  TRY(BuildListener(*this, receiver));
  if (allocate) *receiver.mutable_allocation_strategy() = TRY(allocate->Build(port.value_or(PortList{})));
  if (stream_settings) *receiver.mutable_stream_settings() = TRY(stream_settings->Build());
  if (sniffing)
    *receiver.mutable_sniffing_settings() = TRY(Wrap(sniffing->Build(), "failed to build sniffing config"));
  AddAll(receiver.mutable_domain_override(),
         TRY(Wrap(ToProtocolList(domain_override), "failed to parse inbound detour config")));

  const auto proxy = TRY(Wrap(JSONConfigLoader(kProtocols).LoadWithID(settings, protocol),
                              "failed to load inbound detour config."));
  if (const auto* dokodemo = dynamic_cast<const DokodemoConfig*>(proxy.get())) {
    receiver.set_receive_original_destination(dokodemo->follow_redirect);
  }

  core::InboundHandlerConfig config;
  config.set_tag(tag);
  *config.mutable_proxy_settings() = TRY(proxy->Build());
  *config.mutable_receiver_settings() = TRY(ToTypedMessage(receiver));
  return config;
}

}  // namespace duvu::infra::conf
