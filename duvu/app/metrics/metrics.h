// The metrics service: an outbound of its own tag that answers an HTTP GET with the traffic counters and the
// observatory's findings as one JSON object, {"counters": {name: value, ...}, "observatory": {...}}. The
// observatory's key is there only when the core has one.
#pragma once

namespace duvu::app::metrics {

void Register();

}  // namespace duvu::app::metrics
