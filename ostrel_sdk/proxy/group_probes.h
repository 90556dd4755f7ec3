// The monitor's requests: pings of a group's nodes, and the query of all groups' load. They travel over the
// ordinary network, not through the core, and log their own outcome.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "duvu/common/async/task.h"
#include "ostrel_sdk/proxy/models/server_group.h"
#include "ostrel_sdk/utils/engine_log.h"

namespace ostrel {

// The lowest latency in milliseconds, if any node answered. Fails only when it is cancelled.
Task<Result<std::optional<int64_t>>> PingServerGroup(const ProxyServerGroup& group, const ServiceLog& log);

// Of the groups, only `id`, `loadValue` and `congestion` mean anything.
Task<std::optional<std::vector<ProxyServerGroup>>> QueryGroupLoad(std::string url, const ServiceLog& log);

}  // namespace ostrel
