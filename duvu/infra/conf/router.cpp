#include "duvu/infra/conf/router.h"

#include <algorithm>

#include "duvu/app/router/config.pb.h"
#include "duvu/infra/conf/cfgcommon/duration/duration.h"
#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"
#include "duvu/infra/conf/routing_rule.h"

namespace duvu::infra::conf {
namespace {

namespace router = app::router;

struct StrategyWeight {
  bool regexp = false;
  std::string match;
  float value = 0;

  json::Fields Fields() { return {{"regexp", regexp}, {"match", match}, {"value", value}}; }
};

struct StrategyLeastLoadConfig final : Buildable {
  std::vector<StrategyWeight> costs;
  std::vector<duration::Duration> baselines;
  int32_t expected = 0;
  duration::Duration max_rtt;
  double tolerance = 0;

  json::Fields Fields() override {
    return {{"costs", costs},
            {"baselines", baselines},
            {"expected", expected},
            {"maxRTT", max_rtt},
            {"tolerance", tolerance}};
  }

  Result<TypedMessage> Build() const override {
    router::StrategyLeastLoadConfig config;
    for (const StrategyWeight& cost : costs) {
      router::StrategyWeight* weight = config.add_costs();
      weight->set_regexp(cost.regexp);
      weight->set_match(cost.match);
      weight->set_value(cost.value);
    }
    for (const duration::Duration baseline : baselines) {
      if (baseline.nanoseconds > 0) config.add_baselines(baseline.nanoseconds);
    }
    config.set_expected(std::max(expected, 0));
    config.set_maxrtt(std::max<int64_t>(max_rtt.nanoseconds, 0));
    config.set_tolerance(static_cast<float>(std::clamp(tolerance, 0.0, 1.0)));
    return ToTypedMessage(config);
  }
};

// Stands for no record at all.
struct StrategyEmptyConfig final : Buildable {
  Result<TypedMessage> Build() const override { return TypedMessage(); }
};

constexpr NamedCreator kStrategies[] = {
    {"random", Create<StrategyEmptyConfig>},
    {"roundrobin", Create<StrategyEmptyConfig>},
    {"leastping", Create<StrategyEmptyConfig>},
    {"leastload", Create<StrategyLeastLoadConfig>},
};

router::Config::DomainStrategy ParseStrategy(std::string_view name) {
  using router::Config;
  const auto strategy = FindName<Config::DomainStrategy>(name, {{"alwaysip", Config::UseIp},
                                                                {"ipifnonmatch", Config::IpIfNonMatch},
                                                                {"ipondemand", Config::IpOnDemand}});
  return strategy.value_or(Config::AsIs);
}

}  // namespace

json::Fields BalancingRule::Fields() {
  return {{"tag", tag}, {"selector", selector}, {"strategy", strategy}, {"fallbackTag", fallback_tag}};
}

Result<router::BalancingRule> BalancingRule::Build() const {
  if (tag.empty()) return Fail("empty balancer tag");
  if (selector.empty()) return Fail("empty selector list");
  const std::string type = strategy.type.empty() ? "random" : ToLower(strategy.type);
  if (std::ranges::count(kStrategies, type, &NamedCreator::name) == 0)
    return Fail("unknown balancing strategy: ", type);
  const auto settings = TRY(Wrap(JSONConfigLoader(kStrategies).LoadWithID(strategy.settings, type),
                                 "failed to parse to strategy config."));

  router::BalancingRule rule;
  rule.set_tag(tag);
  AddAll(rule.mutable_outbound_selector(), selector);
  rule.set_strategy(type);
  TypedMessage record = TRY(settings->Build());
  if (!record.type().empty()) *rule.mutable_strategy_settings() = std::move(record);
  rule.set_fallback_tag(fallback_tag);
  return rule;
}

json::Fields RouterConfig::Fields() {
  return {{"domainStrategy", domain_strategy},
          {"domainMatcher", domain_matcher},
          {"rules", rules},
          {"balancers", balancers},
          {"settings", settings}};
}

Result<TypedMessage> RouterConfig::Build() const {
  router::Config config;
  config.set_domain_strategy(ParseStrategy(domain_strategy.value_or(settings.domain_strategy)));
  for (const auto* list : {&rules, &settings.rules}) {
    for (const json::Value& object : *list) {
      router::RoutingRule rule = TRY(ParseRule(object));
      if (rule.domain_matcher().empty()) rule.set_domain_matcher(domain_matcher);
      *config.add_rule() = std::move(rule);
    }
  }
  for (const BalancingRule& balancer : balancers) *config.add_balancing_rule() = TRY(balancer.Build());
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
