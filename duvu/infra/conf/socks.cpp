#include "duvu/infra/conf/socks.h"

#include <functional>

#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"
#include "duvu/proxy/socks/config.pb.h"

namespace duvu::infra::conf {
namespace {

namespace socks = proxy::socks;

Result<common::protocol::User> BuildUser(socks::Version version, const json::Value& object) {
  const auto user = json::As<UserConfig>(object);
  if (!user) return Fail("failed to parse Socks user").Base(user.error()).AtError();
  const auto login = json::As<PasswordAccount>(object);
  if (!login) return Fail("failed to parse socks account").Base(login.error()).AtError();
  if (version != socks::SOCKS5 && !login->pass.empty())
    return Fail("password is only supported in socks5").AtError();
  socks::Account account;
  account.set_username(login->user);
  account.set_password(login->pass);
  return user->Build(account);
}

}  // namespace

json::Fields SocksServerConfig::Fields() {
  return {{"auth", auth}, {"accounts", accounts}, {"udp", udp},
          {"ip", ip},     {"timeout", timeout},   {"userLevel", user_level}};
}

Result<TypedMessage> SocksServerConfig::Build() const {
  const auto type = FindName<socks::AuthType>(
      auth, {{"", socks::NO_AUTH}, {"noauth", socks::NO_AUTH}, {"password", socks::PASSWORD}});
  // A slip of the pen must not leave open a proxy that was meant to have a login.
  if (!type && !accounts.empty()) return Fail("unknown socks auth method: ", auth);

  socks::ServerConfig config;
  config.set_auth_type(type.value_or(socks::NO_AUTH));
  for (const PasswordAccount& account : accounts) (*config.mutable_accounts())[account.user] = account.pass;
  config.set_udp_enabled(udp);
  if (ip) *config.mutable_address() = ip->Build();
  config.set_timeout(timeout);
  config.set_user_level(user_level);
  return ToTypedMessage(config);
}

Result<TypedMessage> SocksClientConfig::Build() const {
  using enum socks::Version;
  const auto chosen =
      FindName<socks::Version>(version, {{"", SOCKS5}, {"5", SOCKS5}, {"4", SOCKS4}, {"4a", SOCKS4A}});
  if (!chosen) return Fail("failed to parse socks server version: ", version).AtError();
  socks::ClientConfig config;
  config.set_version(*chosen);
  for (const RemoteConfig& server : servers)
    *config.add_server() = TRY(server.Build(std::bind_front(BuildUser, *chosen)));
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
