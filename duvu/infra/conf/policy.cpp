#include "duvu/infra/conf/policy.h"

#include "duvu/app/policy/config.pb.h"
#include "duvu/infra/conf/records.h"

namespace duvu::infra::conf {

json::Fields Policy::Fields() {
  return {{"handshake", handshake},
          {"connIdle", connection_idle},
          {"uplinkOnly", uplink_only},
          {"downlinkOnly", downlink_only},
          {"statsUserUplink", stats_user_uplink},
          {"statsUserDownlink", stats_user_downlink},
          {"bufferSize", buffer_size}};
}

Result<app::policy::Policy> Policy::Build() const {
  app::policy::Policy config;
  app::policy::Policy::Timeout* timeout = config.mutable_timeout();
  if (handshake) timeout->mutable_handshake()->set_value(*handshake);
  if (connection_idle) timeout->mutable_connection_idle()->set_value(*connection_idle);
  if (uplink_only) timeout->mutable_uplink_only()->set_value(*uplink_only);
  if (downlink_only) timeout->mutable_downlink_only()->set_value(*downlink_only);
  config.mutable_stats()->set_user_uplink(stats_user_uplink);
  config.mutable_stats()->set_user_downlink(stats_user_downlink);
  if (buffer_size) {
    constexpr int32_t kKilobyte = 1024;
    if (*buffer_size > INT32_MAX / kKilobyte) return Fail("\"bufferSize\" is too large: ", *buffer_size);
    config.mutable_buffer()->set_connection(*buffer_size < 0 ? -1 : *buffer_size * kKilobyte);
  }
  return config;
}

json::Fields SystemPolicy::Fields() {
  return {{"statsInboundUplink", stats_inbound_uplink},
          {"statsInboundDownlink", stats_inbound_downlink},
          {"statsOutboundUplink", stats_outbound_uplink},
          {"statsOutboundDownlink", stats_outbound_downlink}};
}

app::policy::SystemPolicy SystemPolicy::Build() const {
  app::policy::SystemPolicy config;
  config.mutable_stats()->set_inbound_uplink(stats_inbound_uplink);
  config.mutable_stats()->set_inbound_downlink(stats_inbound_downlink);
  config.mutable_stats()->set_outbound_uplink(stats_outbound_uplink);
  config.mutable_stats()->set_outbound_downlink(stats_outbound_downlink);
  return config;
}

Result<TypedMessage> PolicyConfig::Build() const {
  app::policy::Config config;
  for (const auto& [level, policy] : levels) {
    if (policy) (*config.mutable_level())[level] = TRY(policy->Build());
  }
  if (system) *config.mutable_system() = system->Build();
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
