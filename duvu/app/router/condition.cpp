#include "duvu/app/router/condition.h"

#include <algorithm>

#include "duvu/app/router/config.pb.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/strmatcher/hybrid_group.h"
#include "duvu/common/strmatcher/matcher_group.h"
#include "duvu/common/text/strings.h"

namespace duvu::app::router {
namespace {

using features::routing::Request;
template <class T>
using List = google::protobuf::RepeatedPtrField<T>;

Result<strmatcher::Type> MatcherType(const Domain& domain) {
  switch (domain.type()) {
    case DomainMatch::Plain:
      return strmatcher::Type::Substr;
    case DomainMatch::Regex:
      return strmatcher::Type::Regex;
    case DomainMatch::Domain:
      return strmatcher::Type::Domain;
    case DomainMatch::Full:
      return strmatcher::Type::Full;
    default:
      return Fail("unsupported domain type", domain.type());
  }
}

template <class Test>
Condition DomainMatcher(Test matches) {
  return {[matches = std::move(matches)](const Request& request) {
    return !request.TargetDomain.empty() && matches(ToLower(request.TargetDomain));
  }};
}

Result<Condition> NewDomainMatcher(const List<Domain>& domains) {
  strmatcher::MatcherGroup group;
  for (const Domain& domain : domains) {
    const strmatcher::Type type = TRY(MatcherType(domain));
    group.Add(TRY(Wrap(strmatcher::Matcher::New(type, domain.value()), "failed to create domain matcher")));
  }
  return DomainMatcher(
      [group = std::move(group)](std::string_view domain) { return !group.Match(domain).empty(); });
}

Result<Condition> NewMphMatcherGroup(const List<Domain>& domains) {
  strmatcher::MphMatcherGroup group;
  for (const Domain& domain : domains) TRY(group.AddPattern(domain.value(), TRY(MatcherType(domain))));
  group.Build();
  LogDebug("MphDomainMatcher is enabled for ", domains.size(), " domain rule(s)");
  return DomainMatcher([group = std::move(group)](std::string_view domain) { return group.Match(domain); });
}

Result<Condition> BuildDomainCondition(const RoutingRule& rule) {
  if (rule.domain_matcher() == "linear")
    return Wrap(NewDomainMatcher(rule.domain()), "failed to build domain condition");
  return Wrap(NewMphMatcherGroup(rule.domain()), "failed to build domain condition with MphDomainMatcher");
}

// An empty field matches nothing.
template <class Compare = std::equal_to<>>
Condition TextMatcher(std::string Request::* field, const List<std::string>& listed, Compare matches = {}) {
  return {[=, texts = std::vector(listed.begin(), listed.end())](const Request& request) {
    const std::string& value = request.*field;
    return !value.empty() &&
           std::ranges::any_of(texts, [&](const std::string& text) { return matches(value, text); });
  }};
}

Condition PortMatcher(net::Port Request::* field, const common::net::PortList& listed) {
  return {[field, ports = net::PortListFromProto(listed)](const Request& request) {
    return ports.Contains(request.*field);
  }};
}

Condition NetworkMatcher(const google::protobuf::RepeatedField<int>& listed) {
  return {[networks = std::vector(listed.begin(), listed.end())](const Request& request) {
    return std::ranges::find(networks, request.Network, net::AsNetwork) != networks.end();
  }};
}

// The bare ranges count only when there is no list.
Result<Condition> MultiGeoIPMatcher(std::vector<net::Address> Request::* field, const List<GeoIP>& lists,
                                    const List<CIDR>& ranges, GeoIPMatcherContainer& container) {
  std::vector<std::shared_ptr<const GeoIPMatcher>> matchers;
  for (const GeoIP& list : lists) matchers.push_back(TRY(container.Add(list)));
  if (lists.empty()) {
    GeoIP list;
    *list.mutable_cidr() = ranges;
    matchers.push_back(TRY(container.Add(list)));
  }
  auto apply = [field, matchers = std::move(matchers)](const Request& request) {
    return std::ranges::any_of(request.*field, [&](const net::Address& ip) {
      return std::ranges::any_of(matchers, [&](const auto& matcher) { return matcher->Match(ip); });
    });
  };
  return Condition{std::move(apply), field == &Request::TargetIPs};
}

Result<Condition> AttributeMatcher(const google::protobuf::Map<std::string, std::string>& configured) {
  std::vector<std::pair<std::string, strmatcher::Regex>> wanted;
  for (const auto& [name, pattern] : configured) {
    auto regex = TRY(Wrap(strmatcher::Regex::Compile(pattern), "invalid expression for attribute ", name));
    wanted.emplace_back(name, std::move(regex));
  }
  return Condition{[wanted = std::move(wanted)](const Request& request) {
    return std::ranges::all_of(wanted, [&](const auto& want) {
      return std::ranges::any_of(request.Attributes, [&](const auto& attribute) {
        return EqualFold(attribute.first, want.first) && want.second.Match(attribute.second);
      });
    });
  }};
}

}  // namespace

Result<std::vector<Condition>> BuildCondition(const RoutingRule& rule, GeoIPMatcherContainer& ip_lists) {
  std::vector<Condition> chain;
  if (!rule.domain().empty()) chain.push_back(TRY(BuildDomainCondition(rule)));
  if (!rule.user_email().empty()) chain.push_back(TextMatcher(&Request::User, rule.user_email()));
  if (!rule.inbound_tag().empty()) chain.push_back(TextMatcher(&Request::InboundTag, rule.inbound_tag()));

  if (rule.has_port_list() || rule.has_port_range()) {
    common::net::PortList ports = rule.port_list();
    if (!rule.has_port_list()) *ports.add_range() = rule.port_range();
    chain.push_back(PortMatcher(&Request::TargetPort, ports));
  }
  if (rule.has_source_port_list())
    chain.push_back(PortMatcher(&Request::SourcePort, rule.source_port_list()));
  if (!rule.networks().empty() || rule.has_network_list()) {
    chain.push_back(
        NetworkMatcher(rule.networks().empty() ? rule.network_list().network() : rule.networks()));
  }

  if (!rule.geoip().empty() || !rule.cidr().empty()) {
    chain.push_back(TRY(MultiGeoIPMatcher(&Request::TargetIPs, rule.geoip(), rule.cidr(), ip_lists)));
  }
  if (!rule.source_geoip().empty() || !rule.source_cidr().empty()) {
    chain.push_back(
        TRY(MultiGeoIPMatcher(&Request::SourceIPs, rule.source_geoip(), rule.source_cidr(), ip_lists)));
  }

  if (!rule.protocol().empty()) {
    const auto begins_with = [](const std::string& protocol, const std::string& listed) {
      return protocol.starts_with(listed);
    };
    chain.push_back(TextMatcher(&Request::Protocol, rule.protocol(), begins_with));
  }
  if (!rule.attributes().empty()) chain.push_back(TRY(AttributeMatcher(rule.attributes())));

  if (chain.empty()) return Fail("this rule has no effective fields").AtWarning();
  return chain;
}

}  // namespace duvu::app::router
