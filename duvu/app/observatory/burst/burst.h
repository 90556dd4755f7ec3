// The observatory that checks outbounds with bursts of small requests and reports the statistics of their
// round-trip times.
#pragma once

namespace duvu::app::observatory::burst {

void Register();

}  // namespace duvu::app::observatory::burst
