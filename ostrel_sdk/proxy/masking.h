// Keeps credentials out of log lines and log files. What goes to the core or to the app is never masked.
#pragma once

#include <string>
#include <string_view>

#include "ostrel_sdk/proxy/connect_records.h"
#include "ostrel_sdk/utils/json_text.h"

namespace ostrel {

// A core configuration with the values of its credential members replaced. Nothing of a text that is not JSON
// can be trusted to be harmless, so all of it is replaced.
std::string MaskCredentials(std::string_view config, JsonForm form = JsonForm::kCompact);

ProxyConnectorStartOptions Masked(ProxyConnectorStartOptions options);
ProxyConnectorResult Masked(ProxyConnectorResult result);

}  // namespace ostrel
