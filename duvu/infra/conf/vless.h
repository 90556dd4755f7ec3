// The settings of VLESS, server and client.
#pragma once

#include "duvu/infra/conf/fallbacks.h"
#include "duvu/infra/conf/users.h"

namespace duvu::infra::conf {

struct VLessInboundConfig final : Buildable {
  std::vector<json::Value> clients;
  std::string decryption;
  json::Value fallback;
  std::vector<InboundFallback> fallbacks;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct VLessOutboundConfig final : Buildable {
  std::vector<RemoteConfig> vnext;

  json::Fields Fields() override { return {{"vnext", vnext}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
