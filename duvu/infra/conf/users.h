// The servers and users that the settings of several protocols have in common.
#pragma once

#include <functional>

#include <google/protobuf/message.h>

#include "duvu/infra/conf/buildable.h"
#include "duvu/infra/conf/net_values.h"

namespace duvu::common::protocol {
class ServerEndpoint;
class User;
}  // namespace duvu::common::protocol

namespace duvu::infra::conf {

// The keys of a user object that do not belong to its protocol's account.
struct UserConfig {
  uint32_t level = 0;
  std::string email;

  json::Fields Fields() { return {{"level", level}, {"email", email}}; }
  Result<common::protocol::User> Build(const google::protobuf::Message& account) const;
};

// A login of SOCKS or of the HTTP proxy.
struct PasswordAccount {
  std::string user;
  std::string pass;

  json::Fields Fields() { return {{"user", user}, {"pass", pass}}; }
};

// A server with any number of users, which its protocol reads.
struct RemoteConfig {
  using UserBuilder = std::function<Result<common::protocol::User>(const json::Value&)>;

  std::optional<Address> address;
  uint16_t port = 0;
  std::vector<json::Value> users;

  json::Fields Fields() { return {{"address", address}, {"port", port}, {"users", users}}; }
  Result<common::protocol::ServerEndpoint> Build(const UserBuilder& build_user) const;
};

// A server with one user, who is known by a password.
struct PasswordServer {
  std::optional<Address> address;
  uint16_t port = 0;
  std::string password;
  std::string email;
  uint8_t level = 0;

  json::Fields Fields();
  // The messages name the protocol.
  Result<> Check(std::string_view protocol) const;
  // Only after a successful Check.
  Result<common::protocol::ServerEndpoint> Build(const google::protobuf::Message& account) const;
};

// The canonical form of a UUID, or of the one that a short name stands for.
Result<std::string> ParseUserId(std::string_view id);

}  // namespace duvu::infra::conf
