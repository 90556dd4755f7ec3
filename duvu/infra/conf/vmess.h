// The settings of VMess, server and client.
#pragma once

#include "duvu/infra/conf/users.h"

namespace duvu::infra::conf {

struct VMessDefaultConfig {
  uint8_t level = 0;

  json::Fields Fields() { return {{"level", level}}; }
};

struct VMessDetourConfig {
  std::string to;

  json::Fields Fields() { return {{"to", to}}; }
};

struct FeaturesConfig {
  std::optional<VMessDetourConfig> detour;

  json::Fields Fields() { return {{"detour", detour}}; }
};

struct VMessInboundConfig final : Buildable {
  std::vector<json::Value> clients;
  std::optional<VMessDefaultConfig> defaults;
  std::optional<VMessDetourConfig> detour;
  FeaturesConfig features;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct VMessOutboundConfig final : Buildable {
  std::vector<RemoteConfig> vnext;

  json::Fields Fields() override { return {{"vnext", vnext}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
