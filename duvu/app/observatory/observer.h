// Probes chosen outbounds one HTTP request at a time, and keeps for each whether it answered, how fast, and
// why it last failed. The balancers read the results.
#pragma once

namespace duvu::app::observatory {

void Register();

}  // namespace duvu::app::observatory
