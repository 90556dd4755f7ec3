// The settings of the HTTP proxy, server and client.
#pragma once

#include "duvu/infra/conf/users.h"

namespace duvu::infra::conf {

struct HTTPServerConfig final : Buildable {
  uint32_t timeout = 0;
  std::vector<PasswordAccount> accounts;
  bool allow_transparent = false;
  uint32_t user_level = 0;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct HTTPClientConfig final : Buildable {
  std::vector<RemoteConfig> servers;
  std::map<std::string, std::string> headers;

  json::Fields Fields() override { return {{"servers", servers}, {"headers", headers}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
