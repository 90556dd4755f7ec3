// The built-in node picker.
#pragma once

#include <cstdint>
#include <stop_token>
#include <vector>

#include "ostrel_sdk/proxy/models/server_group.h"

namespace ostrel {

// The first `count` nodes (all of them unless it is above 0), shuffled.
std::vector<ProxyServerNode> GetProxyServerNodes2(std::vector<ProxyServerNode> nodes, int64_t count,
                                                  std::stop_token stop);

}  // namespace ostrel
