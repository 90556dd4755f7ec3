// The settings of the direct outbound.
#pragma once

#include "duvu/infra/conf/buildable.h"

namespace duvu::proxy::freedom {
class Fragment;
}

namespace duvu::infra::conf {

// Each is a number or a range such as "10-20"; `packets` may also be "tlshello".
struct Fragment {
  std::string packets;
  std::string length;
  std::string interval;

  json::Fields Fields();
  Result<proxy::freedom::Fragment> Build() const;
};

struct FreedomConfig final : Buildable {
  std::string domain_strategy;
  uint32_t timeout = 0;
  std::string redirect;
  uint32_t user_level = 0;
  std::optional<Fragment> fragment;
  uint32_t proxy_protocol = 0;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
