#include "duvu/app/proxyman/counters.h"

#include "duvu/features/policy/policy.h"
#include "duvu/features/stats/stats.h"

namespace duvu::app::proxyman {
namespace {

features::policy::SystemStats Switches(const core::Instance& instance) {
  return instance.GetFeature<features::policy::Manager>()->ForSystem().Stats;
}

TrafficCounters CountersOf(const core::Instance& instance, std::string_view side, const std::string& tag,
                           bool uplink, bool downlink) {
  const auto get = [&](bool wanted, std::string_view direction) -> std::shared_ptr<Counter> {
    if (!wanted || tag.empty()) return nullptr;
    return features::stats::GetOrRegisterCounter(*instance.GetFeature<features::stats::Manager>(),
                                                 Concat(side, ">>>", tag, ">>>traffic>>>", direction))
        .value_or(nullptr);
  };
  return {get(uplink, "uplink"), get(downlink, "downlink")};
}

}  // namespace

TrafficCounters InboundCounters(const core::Instance& instance, const std::string& tag) {
  const auto wanted = Switches(instance);
  return CountersOf(instance, "inbound", tag, wanted.InboundUplink, wanted.InboundDownlink);
}

TrafficCounters OutboundCounters(const core::Instance& instance, const std::string& tag) {
  const auto wanted = Switches(instance);
  return CountersOf(instance, "outbound", tag, wanted.OutboundUplink, wanted.OutboundDownlink);
}

}  // namespace duvu::app::proxyman
