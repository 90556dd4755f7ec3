// The settings of the outbound that carries nothing.
#pragma once

#include "duvu/infra/conf/buildable.h"

namespace duvu::infra::conf {

struct BlackholeConfig final : Buildable {
  json::Value response;

  json::Fields Fields() override { return {{"response", response}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
