// The settings of Trojan, server and client.
#pragma once

#include "duvu/infra/conf/fallbacks.h"
#include "duvu/infra/conf/users.h"

namespace duvu::infra::conf {

struct TrojanUserConfig {
  std::string password;
  uint8_t level = 0;
  std::string email;
  std::string flow;

  json::Fields Fields() {
    return {{"password", password}, {"level", level}, {"email", email}, {"flow", flow}};
  }
};

struct TrojanServerConfig final : Buildable {
  std::vector<TrojanUserConfig> clients;
  json::Value fallback;
  std::vector<InboundFallback> fallbacks;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct TrojanServerTarget {
  PasswordServer server;
  std::string flow;

  json::Fields Fields() { return json::With(server.Fields(), {{"flow", flow}}); }
};

struct TrojanClientConfig final : Buildable {
  std::vector<TrojanServerTarget> servers;

  json::Fields Fields() override { return {{"servers", servers}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
