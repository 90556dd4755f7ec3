// Decides in which order a connect attempt tries the nodes that the router offered.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "ostrel_sdk/proxy/models/server_group.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

// Gives the nodes to try, first to last. It may block: the connector calls it at most once, away from the
// event loop, and it must return soon after `stop` is requested. `count` is the attempt's `fetchCount`.
using NodePicker = std::function<Result<std::vector<ProxyServerNode>>(std::vector<ProxyServerNode> nodes,
                                                                      int64_t count, std::stop_token stop)>;

// The picker that a connection-policy script defines, or the built-in one for an empty text. Loading may
// block too; its error is shown to the app as it is.
Result<NodePicker> MakeNodePicker(const std::string& script_source, std::stop_token stop);

}  // namespace ostrel
