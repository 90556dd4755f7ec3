// Turns a node's configuration template into the configuration that the core loads.
#pragma once

#include <string>
#include <string_view>

#include "ostrel_sdk/proxy/connect_records.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

// Drops the inbounds that `options` do not ask for, fills the placeholders, and inserts the routing rules for
// the options' address lists. The result is compact JSON with sorted keys.
Result<std::string> DoServerNodeBuildConfig(std::string_view node_template,
                                            const ProxyConnectorStartOptions& options);

}  // namespace ostrel
