// One rule of the routing section.
#pragma once

#include "duvu/infra/conf/json/value.h"

namespace duvu::app::router {
class RoutingRule;
}

namespace duvu::infra::conf {

Result<app::router::RoutingRule> ParseRule(const json::Value& object);

}  // namespace duvu::infra::conf
