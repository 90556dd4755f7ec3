#include "duvu/infra/conf/routing_rule.h"

#include "duvu/app/router/config.pb.h"
#include "duvu/common/text/strings.h"
#include "duvu/infra/conf/net_values.h"
#include "duvu/infra/conf/records.h"
#include "duvu/infra/conf/rule_entries.h"

namespace duvu::infra::conf {
namespace {

using app::router::RoutingRule;

// The keys that every type of rule has.
struct RouterRule {
  std::string type;
  std::string outbound_tag;
  std::string balancer_tag;
  std::string domain_matcher;

  json::Fields Fields() {
    return {{"type", type},
            {"outboundTag", outbound_tag},
            {"balancerTag", balancer_tag},
            {"domainMatcher", domain_matcher}};
  }
};

struct RawFieldRule {
  StringList domain;
  StringList domains;
  StringList ip;
  std::optional<PortList> port;
  NetworkList network;
  StringList source;
  std::optional<PortList> source_port;
  StringList user;
  StringList inbound_tag;
  StringList protocol;
  std::map<std::string, std::string> attrs;

  json::Fields Fields() {
    return {{"domain", domain},
            {"domains", domains},
            {"ip", ip},
            {"port", port},
            {"network", network},
            {"source", source},
            {"sourcePort", source_port},
            {"user", user},
            {"inboundTag", inbound_tag},
            {"protocol", protocol},
            {"attrs", attrs}};
  }
};

Result<> AddDomains(const StringList& entries, RoutingRule& rule) {
  for (const std::string& entry : entries) {
    DomainList domains = TRY(Wrap(ParseDomainRule(entry), "failed to parse domain rule: ", entry));
    for (app::router::Domain& domain : domains) *rule.add_domain() = std::move(domain);
  }
  return {};
}

Result<RoutingRule> ParseFieldRule(const RouterRule& common, const json::Value& object) {
  const RawFieldRule raw = TRY(json::As<RawFieldRule>(object));
  RoutingRule rule;
  if (!common.outbound_tag.empty()) {
    rule.set_tag(common.outbound_tag);
  } else if (!common.balancer_tag.empty()) {
    rule.set_balancing_tag(common.balancer_tag);
  } else {
    return Fail("neither outboundTag nor balancerTag is specified in routing rule");
  }
  rule.set_domain_matcher(common.domain_matcher);

  TRY(AddDomains(raw.domain, rule));
  TRY(AddDomains(raw.domains, rule));
  *rule.mutable_geoip() = TRY(ToCidrList(raw.ip));
  if (raw.port) *rule.mutable_port_list() = raw.port->Build();
  if (raw.network) AddAll(rule.mutable_networks(), BuildNetworks(raw.network));
  *rule.mutable_source_geoip() = TRY(ToCidrList(raw.source));
  if (raw.source_port) *rule.mutable_source_port_list() = raw.source_port->Build();
  AddAll(rule.mutable_user_email(), raw.user);
  AddAll(rule.mutable_inbound_tag(), raw.inbound_tag);
  AddAll(rule.mutable_protocol(), raw.protocol);
  rule.mutable_attributes()->insert(raw.attrs.begin(), raw.attrs.end());
  return rule;
}

Result<RoutingRule> ParseChinaIPRule(const RouterRule& common) {
  RoutingRule rule;
  rule.set_tag(common.outbound_tag);
  *rule.mutable_cidr() = TRY(Wrap(LoadIP(kGeoIPFile, "CN"), "failed to load geoip:cn"));
  return rule;
}

Result<RoutingRule> ParseChinaSitesRule(const RouterRule& common) {
  RoutingRule rule;
  rule.set_tag(common.outbound_tag);
  *rule.mutable_domain() = TRY(Wrap(LoadGeositeWithAttr(kGeoSiteFile, "CN"), "failed to load geosite:cn."));
  return rule;
}

}  // namespace

Result<RoutingRule> ParseRule(const json::Value& object) {
  const RouterRule common = TRY(Wrap(json::As<RouterRule>(object), "invalid router rule"));
  const std::string type = ToLower(common.type);
  if (type.empty() || type == "field") return Wrap(ParseFieldRule(common, object), "invalid field rule");
  if (type == "chinaip") return Wrap(ParseChinaIPRule(common), "invalid chinaip rule");
  if (type == "chinasites") return Wrap(ParseChinaSitesRule(common), "invalid chinasites rule");
  return Fail("unknown router rule type: ", common.type);
}

}  // namespace duvu::infra::conf
