// Picks, for a routing rule, one of the outbounds whose tags begin with one of its selectors.
#pragma once

#include "duvu/app/router/strategy.h"
#include "duvu/features/outbound/outbound.h"

namespace duvu::app::router {

class Balancer {
 public:
  static Result<Balancer> New(const BalancingRule& rule, const core::Instance& instance,
                              const features::outbound::Manager& outbounds);

  Result<std::string> PickOutbound();
  Result<Tags> GetPrincipleTarget();

  // Unless empty, the pick, whether or not it is a candidate.
  std::string OverrideTarget;

 private:
  Tags selectors_;
  std::unique_ptr<BalancingStrategy> strategy_;
  std::string fallback_tag_;
  const features::outbound::Manager* outbounds_ = nullptr;
};

}  // namespace duvu::app::router
