#include "duvu/infra/conf/http.h"

#include "duvu/infra/conf/records.h"
#include "duvu/proxy/http/config.pb.h"

namespace duvu::infra::conf {
namespace {

Result<common::protocol::User> BuildUser(const json::Value& object) {
  const auto user = json::As<UserConfig>(object);
  if (!user) return Fail("failed to parse HTTP user").Base(user.error()).AtError();
  const auto login = json::As<PasswordAccount>(object);
  if (!login) return Fail("failed to parse HTTP account").Base(login.error()).AtError();
  proxy::http::Account account;
  account.set_username(login->user);
  account.set_password(login->pass);
  return user->Build(account);
}

}  // namespace

json::Fields HTTPServerConfig::Fields() {
  return {{"timeout", timeout},
          {"accounts", accounts},
          {"allowTransparent", allow_transparent},
          {"userLevel", user_level}};
}

Result<TypedMessage> HTTPServerConfig::Build() const {
  proxy::http::ServerConfig config;
  config.set_timeout(timeout);
  for (const PasswordAccount& account : accounts) (*config.mutable_accounts())[account.user] = account.pass;
  config.set_allow_transparent(allow_transparent);
  config.set_user_level(user_level);
  return ToTypedMessage(config);
}

Result<TypedMessage> HTTPClientConfig::Build() const {
  proxy::http::ClientConfig config;
  for (const RemoteConfig& server : servers) *config.add_server() = TRY(server.Build(BuildUser));
  for (const auto& [name, value] : headers) {
    proxy::http::Header* header = config.add_header();
    header->set_key(name);
    header->set_value(value);
  }
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
