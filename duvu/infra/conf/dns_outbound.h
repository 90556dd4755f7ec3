// The settings of the outbound that answers DNS queries.
#pragma once

#include "duvu/infra/conf/buildable.h"
#include "duvu/infra/conf/net_values.h"

namespace duvu::infra::conf {

struct DNSOutboundConfig final : Buildable {
  std::string network;
  std::optional<Address> address;
  uint16_t port = 0;
  uint32_t user_level = 0;
  std::string non_ip_query;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
