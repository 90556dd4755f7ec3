#include "duvu/infra/conf/trojan.h"

#include "duvu/infra/conf/records.h"
#include "duvu/proxy/trojan/config.pb.h"

namespace duvu::infra::conf {
namespace {

Result<proxy::trojan::Account> BuildAccount(const std::string& password, std::string_view flow) {
  if (!flow.empty()) return Fail("Trojan doesn't support \"flow\" anymore.");
  proxy::trojan::Account account;
  account.set_password(password);
  return account;
}

}  // namespace

json::Fields TrojanServerConfig::Fields() {
  return {{"clients", clients}, {"fallback", fallback}, {"fallbacks", fallbacks}};
}

Result<TypedMessage> TrojanServerConfig::Build() const {
  proxy::trojan::ServerConfig config;
  for (const TrojanUserConfig& client : clients) {
    const proxy::trojan::Account account = TRY(BuildAccount(client.password, client.flow));
    *config.add_users() = TRY(UserConfig{client.level, client.email}.Build(account));
  }
  TRY(RefuseLegacyFallback(fallback, "Trojan"));
  for (const InboundFallback& each : fallbacks) TRY(each.BuildInto(*config.add_fallbacks(), "Trojan"));
  return ToTypedMessage(config);
}

Result<TypedMessage> TrojanClientConfig::Build() const {
  if (servers.empty()) return Fail("0 Trojan server configured.");
  proxy::trojan::ClientConfig config;
  for (const auto& [server, flow] : servers) {
    TRY(server.Check("Trojan"));
    const proxy::trojan::Account account = TRY(BuildAccount(server.password, flow));
    *config.add_server() = TRY(server.Build(account));
  }
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
