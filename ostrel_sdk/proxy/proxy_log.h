// Where a running core's console log goes: to the engine's log or the support set, and to the core log file.
#pragma once

#include "duvu/common/log/logger.h"
#include "ostrel_sdk/proxy/support_sets.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

// Opens the options' log file, if they name one, and writes its header. All writers of the creator share that
// file and its line limit; it is closed at the limit, or when they and the creator are gone. Blocks.
Result<log::WriterCreator> CreateConsoleLogWriter(const ProxyServiceStartOptions& options,
                                                  ProxyServiceSupportSet& support_set);

}  // namespace ostrel
