// The policy section: time-outs, buffers and counter switches.
#pragma once

#include "duvu/infra/conf/buildable.h"

namespace duvu::app::policy {
class Policy;
class SystemPolicy;
}  // namespace duvu::app::policy

namespace duvu::infra::conf {

// Of one user level. What is absent keeps the policy manager's default.
struct Policy {
  std::optional<uint32_t> handshake;  // Seconds, as are the next three.
  std::optional<uint32_t> connection_idle;
  std::optional<uint32_t> uplink_only;
  std::optional<uint32_t> downlink_only;
  bool stats_user_uplink = false;
  bool stats_user_downlink = false;
  std::optional<int32_t> buffer_size;  // Kilobytes; below 0 means no limit.

  json::Fields Fields();
  Result<app::policy::Policy> Build() const;
};

struct SystemPolicy {
  bool stats_inbound_uplink = false;
  bool stats_inbound_downlink = false;
  bool stats_outbound_uplink = false;
  bool stats_outbound_downlink = false;

  json::Fields Fields();
  app::policy::SystemPolicy Build() const;
};

struct PolicyConfig final : Buildable {
  std::map<uint32_t, std::optional<Policy>> levels;
  std::optional<SystemPolicy> system;

  json::Fields Fields() override { return {{"levels", levels}, {"system", system}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
