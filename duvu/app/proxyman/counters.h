// The traffic counters of a tagged handler, as far as the system policy switches them on.
#pragma once

#include "duvu/common/counter/counter.h"
#include "duvu/core/instance.h"

namespace duvu::app::proxyman {

// Either may be none.
struct TrafficCounters {
  std::shared_ptr<Counter> Uplink;
  std::shared_ptr<Counter> Downlink;
};

TrafficCounters InboundCounters(const core::Instance& instance, const std::string& tag);
TrafficCounters OutboundCounters(const core::Instance& instance, const std::string& tag);

}  // namespace duvu::app::proxyman
