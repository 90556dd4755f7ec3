// The settings of SOCKS, server and client.
#pragma once

#include "duvu/infra/conf/users.h"

namespace duvu::infra::conf {

struct SocksServerConfig final : Buildable {
  std::string auth;
  std::vector<PasswordAccount> accounts;
  bool udp = false;
  std::optional<Address> ip;
  uint32_t timeout = 0;
  uint32_t user_level = 0;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct SocksClientConfig final : Buildable {
  std::vector<RemoteConfig> servers;
  std::string version;

  json::Fields Fields() override { return {{"servers", servers}, {"version", version}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
