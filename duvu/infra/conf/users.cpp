#include "duvu/infra/conf/users.h"

#include "duvu/common/protocol/server_spec.pb.h"
#include "duvu/common/uuid/uuid.h"
#include "duvu/infra/conf/records.h"

namespace duvu::infra::conf {

using common::protocol::ServerEndpoint;

Result<common::protocol::User> UserConfig::Build(const google::protobuf::Message& account) const {
  common::protocol::User user;
  user.set_level(level);
  user.set_email(email);
  *user.mutable_account() = TRY(ToTypedMessage(account));
  return user;
}

Result<ServerEndpoint> RemoteConfig::Build(const UserBuilder& build_user) const {
  if (!address) return Fail("server address is not set");
  ServerEndpoint server;
  *server.mutable_address() = address->Build();
  server.set_port(port);
  for (const json::Value& user : users) *server.add_user() = TRY(build_user(user));
  return server;
}

json::Fields PasswordServer::Fields() {
  return {{"address", address}, {"port", port}, {"password", password}, {"email", email}, {"level", level}};
}

Result<> PasswordServer::Check(std::string_view protocol) const {
  if (!address) return Fail(protocol, " server address is not set.");
  if (port == 0) return Fail("Invalid ", protocol, " port.");
  if (password.empty()) return Fail(protocol, " password is not specified.");
  return {};
}

Result<ServerEndpoint> PasswordServer::Build(const google::protobuf::Message& account) const {
  ServerEndpoint server;
  *server.mutable_address() = address->Build();
  server.set_port(port);
  *server.add_user() = TRY(UserConfig{level, email}.Build(account));
  return server;
}

Result<std::string> ParseUserId(std::string_view id) {
  const auto parsed = uuid::ParseString(id);
  // The text is a credential, perhaps with one stray character, so it stays out of the message.
  if (!parsed) return Fail("invalid UUID");
  return parsed->String();
}

}  // namespace duvu::infra::conf
