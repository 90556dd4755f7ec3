// The management service that reads and resets the traffic counters.
#pragma once

namespace duvu::app::stats::command {

void Register();

}  // namespace duvu::app::stats::command
