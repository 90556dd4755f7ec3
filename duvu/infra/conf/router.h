// The routing section: its rules and its balancers.
#pragma once

#include "duvu/infra/conf/buildable.h"
#include "duvu/infra/conf/string_list.h"

namespace duvu::app::router {
class BalancingRule;
}

namespace duvu::infra::conf {

struct StrategyConfig {
  std::string type;
  json::Value settings;

  json::Fields Fields() { return {{"type", type}, {"settings", settings}}; }
};

struct BalancingRule {
  std::string tag;
  StringList selector;
  StrategyConfig strategy;
  std::string fallback_tag;

  json::Fields Fields();
  Result<app::router::BalancingRule> Build() const;
};

// Where earlier versions kept the rules.
struct RouterRulesConfig {
  std::vector<json::Value> rules;
  std::string domain_strategy;

  json::Fields Fields() { return {{"rules", rules}, {"domainStrategy", domain_strategy}}; }
};

struct RouterConfig final : Buildable {
  std::optional<std::string> domain_strategy;
  std::string domain_matcher;
  std::vector<json::Value> rules;
  std::vector<BalancingRule> balancers;
  RouterRulesConfig settings;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
