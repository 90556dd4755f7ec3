#include "duvu/app/router/balancer.h"

#include "duvu/app/router/config.pb.h"

namespace duvu::app::router {

Result<Balancer> Balancer::New(const BalancingRule& rule, const core::Instance& instance,
                               const features::outbound::Manager& outbounds) {
  Balancer balancer;
  balancer.selectors_.assign(rule.outbound_selector().begin(), rule.outbound_selector().end());
  balancer.strategy_ = TRY(NewStrategy(rule, instance));
  if (balancer.strategy_->KeepsFallback()) balancer.fallback_tag_ = rule.fallback_tag();
  balancer.outbounds_ = &outbounds;
  return balancer;
}

Result<std::string> Balancer::PickOutbound() {
  if (!OverrideTarget.empty()) return OverrideTarget;
  if (std::string tag = strategy_->PickOutbound(outbounds_->Select(selectors_)); !tag.empty()) return tag;
  if (fallback_tag_.empty()) return Fail("balancing strategy returns empty tag");
  LogInfo("fallback to [", fallback_tag_, "], due to empty tag returned");
  return fallback_tag_;
}

Result<Tags> Balancer::GetPrincipleTarget() {
  if (auto tags = strategy_->GetPrincipleTarget(outbounds_->Select(selectors_))) return std::move(*tags);
  return Fail("unsupported GetPrincipleTarget");
}

}  // namespace duvu::app::router
