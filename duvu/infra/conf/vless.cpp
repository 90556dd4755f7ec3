#include "duvu/infra/conf/vless.h"

#include "duvu/infra/conf/records.h"
#include "duvu/proxy/vless/account.pb.h"
#include "duvu/proxy/vless/flow/flow.h"
#include "duvu/proxy/vless/inbound/config.pb.h"
#include "duvu/proxy/vless/outbound/config.pb.h"

namespace duvu::infra::conf {
namespace {

namespace vless = proxy::vless;
using common::protocol::User;

struct VLessUser {
  UserConfig user;
  std::string id;
  std::string flow;
  std::string encryption;

  json::Fields Fields() {
    return json::With(user.Fields(), {{"id", id}, {"flow", flow}, {"encryption", encryption}});
  }

  Result<User> Build() const {
    vless::Account account;
    account.set_id(id);
    account.set_flow(flow);
    account.set_encryption(encryption);
    return user.Build(account);
  }
};

// The messages name the list that the user stands in.
Result<VLessUser> ReadUser(const json::Value& object, std::string_view list, bool accept_udp443) {
  VLessUser user = TRY(Wrap(json::As<VLessUser>(object), "VLESS ", list, ": invalid user"));
  user.id = TRY(ParseUserId(user.id));
  if (user.flow.empty() || user.flow == vless::kVisionFlow ||
      (accept_udp443 && user.flow == vless::kVisionFlowUdp443))
    return user;
  return Fail("VLESS ", list, ": \"flow\" doesn't support \"", user.flow, "\" in this version");
}

Result<User> BuildInboundUser(const json::Value& object) {
  const VLessUser user = TRY(ReadUser(object, "clients", /*accept_udp443=*/false));
  if (!user.encryption.empty()) return Fail("VLESS clients: \"encryption\" should not in inbound settings");
  return user.Build();
}

Result<User> BuildOutboundUser(const json::Value& object) {
  const VLessUser user = TRY(ReadUser(object, "users", /*accept_udp443=*/true));
  if (user.encryption != "none")
    return Fail("VLESS users: please add/set \"encryption\":\"none\" for every user");
  return user.Build();
}

}  // namespace

json::Fields VLessInboundConfig::Fields() {
  return {{"clients", clients}, {"decryption", decryption}, {"fallback", fallback}, {"fallbacks", fallbacks}};
}

Result<TypedMessage> VLessInboundConfig::Build() const {
  vless::inbound::Config config;
  for (const json::Value& client : clients) *config.add_clients() = TRY(BuildInboundUser(client));
  if (decryption != "none")
    return Fail("VLESS settings: please add/set \"decryption\":\"none\" to every settings");
  config.set_decryption(decryption);
  TRY(RefuseLegacyFallback(fallback, "VLESS"));
  for (const InboundFallback& each : fallbacks) TRY(each.BuildInto(*config.add_fallbacks(), "VLESS"));
  return ToTypedMessage(config);
}

Result<TypedMessage> VLessOutboundConfig::Build() const {
  if (vnext.empty()) return Fail("VLESS settings: \"vnext\" is empty");
  vless::outbound::Config config;
  for (const RemoteConfig& server : vnext) {
    if (!server.address) return Fail("VLESS vnext: \"address\" is not set");
    if (server.users.empty()) return Fail("VLESS vnext: \"users\" is empty");
    *config.add_vnext() = TRY(server.Build(BuildOutboundUser));
  }
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
