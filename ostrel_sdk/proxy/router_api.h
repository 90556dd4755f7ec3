// Asks the service's router API for candidate nodes.
#pragma once

#include <optional>
#include <vector>

#include "duvu/common/async/task.h"
#include "ostrel_sdk/proxy/connect_records.h"
#include "ostrel_sdk/proxy/models/api_replies.h"
#include "ostrel_sdk/utils/engine_log.h"

namespace ostrel {

struct RouterOutcome {
  std::vector<ProxyConnectorRouterResult> requests;  // at least one; the last says why there is no offer
  std::optional<ApiRouterGetNodesResp::Data> offer;  // with at least one node
};

// Tries the options' addresses until one offers nodes or refuses. Fails only when it is cancelled.
Task<Result<RouterOutcome>> DoRouterApi(const ProxyConnectorStartOptions& options, int64_t fetch_count,
                                        const ServiceLog& log);

}  // namespace ostrel
