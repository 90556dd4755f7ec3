// The settings of the inbound that sends everything to one destination.
#pragma once

#include "duvu/infra/conf/buildable.h"
#include "duvu/infra/conf/net_values.h"

namespace duvu::infra::conf {

struct DokodemoConfig final : Buildable {
  std::optional<Address> address;
  uint16_t port = 0;
  NetworkList network;
  uint32_t timeout = 0;
  bool follow_redirect = false;
  uint32_t user_level = 0;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
