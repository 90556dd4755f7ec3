#include "duvu/app/router/strategy.h"

#include <algorithm>

#include "duvu/app/router/least_load.h"
#include "duvu/common/dice/dice.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/common/text/strings.h"
#include "duvu/core/instance.h"
#include "duvu/features/extension/observatory.h"

namespace duvu::app::router {
namespace {

// The candidates that are alive, in the observatory's order. Without an observatory there are none.
std::vector<OutboundStatus> ObserveAlive(const core::Instance& instance, const Tags& candidates,
                                         std::string_view failure) {
  auto* observatory = instance.GetFeature<features::extension::Observatory>();
  if (!observatory) return {};
  const auto observation = observatory->GetObservation();
  if (!observation) {
    WriteToLog(Fail(failure).Base(observation.error()));
    return {};
  }
  std::vector<OutboundStatus> alive;
  if (auto* result = dynamic_cast<core::app::observatory::ObservationResult*>(observation->get())) {
    for (OutboundStatus& status : *result->mutable_status()) {
      if (status.alive() && std::ranges::count(candidates, status.outbound_tag()))
        alive.push_back(std::move(status));
    }
  }
  return alive;
}

class RandomStrategy final : public BalancingStrategy {
 public:
  std::optional<Tags> GetPrincipleTarget(const Tags& candidates) override { return candidates; }
};

class RoundRobinStrategy final : public BalancingStrategy {
 public:
  std::optional<Tags> GetPrincipleTarget(const Tags&) override { return std::nullopt; }
  bool KeepsFallback() const override { return false; }

  std::string PickOutbound(const Tags& candidates) override {
    if (candidates.empty()) return "";
    return candidates[std::exchange(index_, (index_ + 1) % candidates.size()) % candidates.size()];
  }

 private:
  size_t index_ = 0;
};

class LeastPingStrategy final : public BalancingStrategy {
 public:
  explicit LeastPingStrategy(const core::Instance& instance) : instance_(instance) {}
  bool KeepsFallback() const override { return false; }

  std::optional<Tags> GetPrincipleTarget(const Tags& candidates) override {
    // The delay that the observatory reports for a failed probe.
    constexpr int64_t kUnreachable = 99999999;
    const auto alive = ObserveAlive(instance_, candidates, "cannot get observe report");
    const auto best = std::ranges::min_element(alive, {}, &OutboundStatus::delay);
    return Tags{best != alive.end() && best->delay() < kUnreachable ? best->outbound_tag() : ""};
  }

 private:
  const core::Instance& instance_;
};

class LeastLoadStrategy final : public BalancingStrategy {
 public:
  LeastLoadStrategy(const core::Instance& instance, const StrategyLeastLoadConfig& settings)
      : instance_(instance), selector_(settings) {}

  std::optional<Tags> GetPrincipleTarget(const Tags& candidates) override {
    return selector_.Select(ObserveAlive(instance_, candidates, "cannot get observation"));
  }

 private:
  const core::Instance& instance_;
  LeastLoadSelector selector_;
};

}  // namespace

std::string BalancingStrategy::PickOutbound(const Tags& candidates) {
  const Tags best = GetPrincipleTarget(candidates).value_or(Tags());
  return best.empty() ? "" : best[dice::Roll(best.size())];
}

Result<std::unique_ptr<BalancingStrategy>> NewStrategy(const BalancingRule& rule,
                                                       const core::Instance& instance) {
  const std::string name = ToLower(rule.strategy());
  if (name.empty() || name == "random") return std::make_unique<RandomStrategy>();
  if (name == "roundrobin") return std::make_unique<RoundRobinStrategy>();
  if (name == "leastping") return std::make_unique<LeastPingStrategy>(instance);
  if (name != "leastload") return Fail("unrecognized balancer type");

  const auto message = TRY(serial::GetInstance(rule.strategy_settings()));
  const auto* settings = dynamic_cast<const StrategyLeastLoadConfig*>(message.get());
  if (!settings) return Fail("not a StrategyLeastLoadConfig").AtError();
  return std::make_unique<LeastLoadStrategy>(instance, *settings);
}

}  // namespace duvu::app::router
