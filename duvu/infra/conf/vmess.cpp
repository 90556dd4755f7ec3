#include "duvu/infra/conf/vmess.h"

#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"
#include "duvu/proxy/vmess/account.pb.h"
#include "duvu/proxy/vmess/inbound/config.pb.h"
#include "duvu/proxy/vmess/outbound/config.pb.h"

namespace duvu::infra::conf {
namespace {

struct VMessAccount {
  std::string id;
  std::string security;
  std::string experiments;

  json::Fields Fields() { return {{"id", id}, {"security", security}, {"experiments", experiments}}; }

  Result<proxy::vmess::Account> Build() const {
    using common::protocol::SecurityType;
    using enum SecurityType;
    const auto cipher = FindName<SecurityType>(security, {{"aes-128-gcm", AES128_GCM},
                                                          {"chacha20-poly1305", CHACHA20_POLY1305},
                                                          {"none", NONE},
                                                          {"zero", ZERO}});
    proxy::vmess::Account account;
    account.set_id(TRY(ParseUserId(id)));
    account.mutable_security_settings()->set_type(cipher.value_or(AUTO));
    account.set_tests_enabled(experiments);
    return account;
  }
};

Result<common::protocol::User> BuildUser(const json::Value& object) {
  const UserConfig user = TRY(Wrap(json::As<UserConfig>(object), "invalid VMess user"));
  const VMessAccount account = TRY(Wrap(json::As<VMessAccount>(object), "invalid VMess user"));
  return user.Build(TRY(account.Build()));
}

}  // namespace

json::Fields VMessInboundConfig::Fields() {
  return {{"clients", clients}, {"default", defaults}, {"detour", detour}, {"features", features}};
}

Result<TypedMessage> VMessInboundConfig::Build() const {
  proxy::vmess::inbound::Config config;
  if (defaults) config.mutable_default_()->set_level(defaults->level);
  if (const auto& chosen = detour ? detour : features.detour) config.mutable_detour()->set_to(chosen->to);
  for (const json::Value& client : clients) *config.add_user() = TRY(BuildUser(client));
  return ToTypedMessage(config);
}

Result<TypedMessage> VMessOutboundConfig::Build() const {
  if (vnext.empty()) return Fail("0 VMess receiver configured");
  proxy::vmess::outbound::Config config;
  for (const RemoteConfig& server : vnext) {
    if (server.users.empty()) return Fail("0 user configured for VMess outbound");
    if (!server.address) return Fail("address is not set in VMess outbound config");
    *config.add_receiver() = TRY(server.Build(BuildUser));
  }
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
