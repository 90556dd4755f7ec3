// The settings of Shadowsocks, server and client. The method decides between the classic protocol and
// Shadowsocks 2022.
#pragma once

#include "duvu/infra/conf/users.h"

namespace duvu::infra::conf {

struct ShadowsocksUserConfig {
  std::string method;
  std::string password;
  uint8_t level = 0;
  std::string email;
  std::optional<Address> address;  // With `port`, where a 2022 relay sends this user.
  uint16_t port = 0;

  json::Fields Fields();
};

struct ShadowsocksServerConfig final : Buildable {
  std::string method;
  std::string password;
  uint8_t level = 0;
  std::string email;
  std::optional<std::vector<ShadowsocksUserConfig>> clients;
  NetworkList network;
  bool iv_check = false;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct ShadowsocksServerTarget {
  PasswordServer server;
  std::string method;
  bool iv_check = false;
  bool uot = false;  // UDP over TCP.
  uint32_t uot_version = 0;

  json::Fields Fields();
};

struct ShadowsocksClientConfig final : Buildable {
  std::vector<ShadowsocksServerTarget> servers;

  json::Fields Fields() override { return {{"servers", servers}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
