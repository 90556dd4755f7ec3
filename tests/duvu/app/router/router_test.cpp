#include "duvu/features/routing/router.h"

#include <set>

#include <google/protobuf/text_format.h>

#include "duvu/app/router/least_load.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/common/text/strings.h"
#include "duvu/core/config.pb.h"
#include "duvu/core/instance.h"
#include "duvu/features/dns/dns.h"
#include "duvu/features/extension/observatory.h"
#include "duvu/infra/conf/serial/loader.h"
#include "duvu/main/register.h"
#include "tests/support/async_test.h"

namespace duvu::app::router {
namespace {

using features::routing::Request;
using net::ParseAddress;
using test::ErrorText;
using testing::HasSubstr;

template <class Record>
Record FromText(const std::string& text) {
  Record record;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &record)) << text;
  return record;
}

// Knows every name as 10.0.0.1.
struct CountingDNS : features::dns::Client {
  Task<Result<std::vector<net::Address>>> LookupIP(std::string, features::dns::IPOption) override {
    ++lookups;
    co_return std::vector{ParseAddress("10.0.0.1")};
  }
  int lookups = 0;
};

struct FixedObservatory : features::extension::Observatory {
  Result<std::unique_ptr<google::protobuf::Message>> GetObservation() override {
    using core::app::observatory::ObservationResult;
    return std::make_unique<ObservationResult>(FromText<ObservationResult>(statuses));
  }
  std::string statuses;
};

struct RouterTest : testing::Test {
  static void SetUpTestSuite() {
    RegisterAll();
    // Any record without a creator can stand for the test's DNS client.
    RegisterConfig<GeoSiteList>([](auto&&...) { return std::make_shared<CountingDNS>(); });
  }

  // With the outbounds p1, p2 and other.
  Result<> Build(const std::string& routing) {
    core::Config config = TRY(infra::conf::serial::LoadJSONConfig(R"({"outbounds": [
        {"protocol": "blackhole", "tag": "p2"}, {"protocol": "blackhole", "tag": "p1"},
        {"protocol": "blackhole", "tag": "other"}]})"));
    *config.add_app() = TRY(serial::ToTypedMessage(FromText<Config>(routing)));
    *config.add_app() = TRY(serial::ToTypedMessage(GeoSiteList()));
    instance = TRY(core::Instance::New(config));
    return {};
  }

  std::string Pick(Request request) {
    const auto route =
        BlockOn(instance->GetFeature<features::routing::Router>()->PickRoute(std::move(request)));
    return route ? route->OutboundTag : ErrorText(route);
  }

  std::unique_ptr<core::Instance> instance;
};

const std::string kUndecided = ErrNotEnoughInfo.String();
const std::string kTenSlashEight = R"(cidr {ip: "\n\1\2\3" prefix: 8})";

TEST_F(RouterTest, EachConditionHoldsForOneRequestAndNotForAnother) {
  const auto to = [](const char* ip) { return Request{.TargetIPs = {ParseAddress(ip)}}; };
  const std::tuple<std::string, Request, Request> kCases[] = {
      {R"(domain {type: Domain value: "B.c"})", {.TargetDomain = "A.b.C"}, {.TargetDomain = "ab.c"}},
      {R"(domain {type: Regex value: "^a|^$"} domain_matcher: "linear")", {.TargetDomain = "Ab"}, {}},
      {R"(user_email: ["u", ""])", {.User = "u"}, {}},
      {R"(inbound_tag: "in" networks: UDP)", {"in", net::Network::UDP}, {"in", net::Network::TCP}},
      {R"(networks: [99, 2] network_list {network: UDP})", {"", net::Network::TCP}, {"", net::Network::UDP}},
      {R"(port_list {range {From: 1 To: 2}} port_range {From: 3 To: 3})",
       {.TargetPort = 2},
       {.TargetPort = 3}},
      {R"(source_port_list {range {From: 5 To: 5}})", {.SourcePort = 5}, {.TargetPort = 5}},
      {kTenSlashEight + R"(cidr {ip: "\n\0\0\0" prefix: 32})", to("::ffff:10.255.255.255"), to("11.0.0.0")},
      {R"(cidr {ip: "0123456789abcdef" prefix: 0})", to("::1"), to("1.1.1.1")},
      {"geoip {reverse_match: true " + kTenSlashEight + "}", to("9.255.255.255"), {.TargetDomain = "a"}},
      {"source_" + kTenSlashEight, {.SourceIPs = {ParseAddress("10.0.0.0")}}, to("10.0.0.0")},
      {R"(protocol: "http")", {.Protocol = "http1"}, {.Protocol = "tls"}},
      {R"(attributes {key: ":Path" value: "^/a"})",
       {.Attributes = {{":PATH", "/ab"}}},
       {.Attributes = {{"x", "/a"}}}},
  };
  for (const auto& [fields, holds, fails] : kCases) {
    VALUE_OF(Build("rule {tag: 'hit' " + fields + "}"));
    EXPECT_EQ(Pick(holds), "hit") << fields;
    EXPECT_EQ(Pick(fails), kUndecided) << fields;
  }
}

TEST_F(RouterTest, RefusesWhatItCannotBuild) {
  const std::pair<const char*, const char*> kCases[] = {
      {"rule {tag: 'a'}", "this rule has no effective fields"},
      {"rule {balancing_tag: 'b' networks: TCP}", "balancer b not found"},
      {"rule {domain {type: Regex value: '('}}", "failed to build domain condition"},
      {"rule {attributes {key: 'a' value: '('}}", "invalid expression"},
      {"rule {cidr {ip: 'abcd' prefix: 33}}", "invalid CIDR"},
      {"balancing_rule {strategy: 'least-ping'}", "unrecognized balancer type"},
      {"balancing_rule {strategy: 'leastload'}", "message type not found"},
  };
  for (const auto& [routing, complaint] : kCases)
    EXPECT_THAT(ErrorText(Build(routing)), HasSubstr(complaint));
}

TEST_F(RouterTest, ANewCoreUsesItsOwnRangesForAListOfTheSameName) {
  const Request request{.TargetIPs = {ParseAddress("10.0.0.1")}};
  VALUE_OF(Build("rule {tag: 'hit' geoip {country_code: 'X' " + kTenSlashEight + "}}"));
  EXPECT_EQ(Pick(request), "hit");
  VALUE_OF(Build("rule {tag: 'hit' geoip {country_code: 'X'}}"));
  EXPECT_EQ(Pick(request), kUndecided);
}

TEST_F(RouterTest, LooksADomainUpOnlyWhenItsStrategyNeedsTo) {
  const std::string rules =
      "rule {tag: 'first' domain {value: 'first'}} rule {cidr {ip: 'abcd' prefix: 32}}" +
      ("rule {tag: 'ip' " + kTenSlashEight + "} rule {tag: 'last' domain {value: 'last'}}");
  const std::tuple<std::string, Request, std::string, int> kCases[] = {
      {"UseIp", {.TargetDomain = "x"}, kUndecided, 0},
      {"IpOnDemand", {.TargetDomain = "first"}, "first", 0},
      {"IpOnDemand", {.TargetDomain = "last"}, "ip", 1},
      {"IpOnDemand", {.TargetDomain = "x", .SkipDNSResolve = true}, kUndecided, 0},
      {"IpIfNonMatch", {.TargetDomain = "last"}, "last", 0},
      {"IpIfNonMatch", {.TargetDomain = "x"}, "ip", 1},
  };
  for (const auto& [strategy, request, tag, lookups] : kCases) {
    VALUE_OF(Build("domain_strategy: " + strategy + " " + rules));
    EXPECT_EQ(Pick(request), tag) << strategy;
    EXPECT_EQ(instance->GetFeature<CountingDNS>()->lookups, lookups) << strategy;
  }
}

TEST_F(RouterTest, BalancersPickFallBackAndCanBeOverridden) {
  const auto build = [this](const std::string& fields) {
    return Build("rule {balancing_tag: 'b' networks: Unknown} balancing_rule {tag: 'b' fallback_tag: 'f' " +
                 fields + "}");
  };
  VALUE_OF(build("strategy: 'RoundRobin' outbound_selector: 'p'"));
  for (const char* tag : {"p1", "p2", "p1"}) EXPECT_EQ(Pick({}), tag);
  auto* overrider = instance->GetFeature<features::routing::BalancerOverrider>();
  VALUE_OF(overrider->SetOverrideTarget("b", "pinned"));
  EXPECT_EQ(Pick({}), "pinned");
  EXPECT_THAT(ErrorText(overrider->SetOverrideTarget("c", "")), HasSubstr("cannot find tag"));

  VALUE_OF(build("outbound_selector: 'none'"));
  EXPECT_EQ(Pick({}), "f");

  VALUE_OF(build("strategy: 'leastping' outbound_selector: 'p'"));
  EXPECT_THAT(Pick({}), HasSubstr("balancing strategy returns empty tag"));
  const auto observatory = std::make_shared<FixedObservatory>();
  observatory->statuses =
      R"(status {outbound_tag: "other" alive: true delay: 1} status {outbound_tag: "p1" delay: 2}
                             status {outbound_tag: "p2" alive: true delay: 3})";
  VALUE_OF(instance->AddFeature(observatory));
  EXPECT_EQ(Pick({}), "p2");
}

TEST_F(RouterTest, BalancersNameTheirPrincipleTargets) {
  const auto observatory = std::make_shared<FixedObservatory>();
  // p1 and p2 tie; the observation's order decides.
  observatory->statuses = R"(status {outbound_tag: "p2" alive: true delay: 5 health_ping {deviation: 9}}
                             status {outbound_tag: "p1" alive: true delay: 5 health_ping {deviation: 9}})";
  const std::tuple<std::string, std::string, std::string> kCases[] = {
      {"", "[other p1 p2]", "other p1 p2"},
      {"strategy: 'roundrobin'", "app/router: unsupported GetPrincipleTarget", "other p1 p2"},
      {"strategy: 'leastping'", "[p2]", "p2"},
      {"strategy: 'leastload' strategy_settings {type: 'duvu.app.router.StrategyLeastLoadConfig'}", "[p1]",
       "p1"},
      // Nothing is as cheap as the baseline, so the balancer falls back.
      {"strategy: 'leastload' strategy_settings {type: 'duvu.app.router.StrategyLeastLoadConfig' value: "
       "'\x18\x05'}",
       "[]", "f"},
  };
  for (const auto& [strategy, principle, picks] : kCases) {
    VALUE_OF(Build("rule {balancing_tag: 'b' networks: Unknown} balancing_rule {tag: 'b' fallback_tag: 'f' " +
                   strategy + " outbound_selector: ['o', 'p']}"));
    VALUE_OF(instance->AddFeature(observatory));
    const auto targets =
        instance->GetFeature<features::routing::BalancerPrincipleTarget>()->GetPrincipleTarget("b");
    EXPECT_EQ(targets ? Concat(*targets) : ErrorText(targets), principle) << strategy;
    std::set<std::string> picked;
    for (int i = 0; i < 60; ++i) picked.insert(Pick({}));
    EXPECT_EQ(Join(picked, " "), picks) << strategy;
  }
}

TEST(LeastLoad, KeepsTheCheapestByItsSettings) {
  const std::vector alive = {
      FromText<OutboundStatus>("outbound_tag: 'slow' delay: 1500"),
      FromText<OutboundStatus>("outbound_tag: 'a-x2.5' delay: 4"),
      FromText<OutboundStatus>("outbound_tag: 'b' delay: 6"),
      FromText<OutboundStatus>("outbound_tag: 'c' delay: 9 health_ping {deviation: 6000000 average: 1}"),
  };
  const std::pair<const char*, const char*> kCases[] = {
      {"", "a-x2.5"},
      {"expected: 9", "a-x2.5 c b slow"},
      {"expected: 9 maxRTT: 1500000000", "a-x2.5 c b"},
      {R"(expected: 3 costs {regexp: true match: "x[0-9.]+"})", "c b a-x2.5"},
      {"costs {match: 'a-' value: 9} costs {match: 'c' value: 4}", "b"},
      // The weight is the number in the matched text, or 1 where there is none.
      {"expected: 9 costs {match: 'x2.5'} costs {match: 'c'}", "c b a-x2.5 slow"},
      {"expected: 9 costs {regexp: true match: '('} costs {match: 'b' value: 0.25}", "b a-x2.5 c slow"},
      {"baselines: [1, 7000000, 9000000000]", "a-x2.5 c b"},
      {"baselines: 1", ""},
      {"baselines: 1 expected: 2", "a-x2.5 c"},
  };
  for (const auto& [settings, kept] : kCases) {
    EXPECT_EQ(Join(LeastLoadSelector(FromText<StrategyLeastLoadConfig>(settings)).Select(alive), " "), kept)
        << settings;
  }
}

}  // namespace
}  // namespace duvu::app::router
