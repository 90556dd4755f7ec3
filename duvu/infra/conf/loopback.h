// The settings of the outbound that hands a connection back to the router.
#pragma once

#include "duvu/infra/conf/buildable.h"

namespace duvu::infra::conf {

struct LoopbackConfig final : Buildable {
  std::string inbound_tag;

  json::Fields Fields() override { return {{"inboundTag", inbound_tag}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
