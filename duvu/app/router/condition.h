// What a routing rule asks of a request: one condition for each kind of field that it sets.
#pragma once

#include <functional>
#include <vector>

#include "duvu/app/router/geoip_matcher.h"
#include "duvu/features/routing/router.h"

namespace duvu::app::router {

class RoutingRule;

struct Condition {
  std::move_only_function<bool(const features::routing::Request&) const> Apply;
  // Where the router's strategy allows it, a domain is resolved before this condition is applied.
  bool ReadsTargetIPs = false;
};

// The rule holds when all of them do. They are in the order in which to try them, and there is at least one.
Result<std::vector<Condition>> BuildCondition(const RoutingRule& rule, GeoIPMatcherContainer& ip_lists);

}  // namespace duvu::app::router
