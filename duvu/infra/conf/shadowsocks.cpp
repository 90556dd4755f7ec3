#include "duvu/infra/conf/shadowsocks.h"

#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"
#include "duvu/proxy/shadowsocks/config.pb.h"
#include "duvu/proxy/shadowsocks_2022/config.pb.h"

namespace duvu::infra::conf {
namespace {

namespace classic = proxy::shadowsocks;
namespace ss2022 = proxy::shadowsocks_2022;

classic::CipherType CipherFromString(std::string_view method) {
  using enum classic::CipherType;
  const auto cipher = FindName<classic::CipherType>(method, {{"aes-128-gcm", AES_128_GCM},
                                                             {"aead_aes_128_gcm", AES_128_GCM},
                                                             {"aes-256-gcm", AES_256_GCM},
                                                             {"aead_aes_256_gcm", AES_256_GCM},
                                                             {"chacha20-poly1305", CHACHA20_POLY1305},
                                                             {"aead_chacha20_poly1305", CHACHA20_POLY1305},
                                                             {"chacha20-ietf-poly1305", CHACHA20_POLY1305},
                                                             {"xchacha20-poly1305", XCHACHA20_POLY1305},
                                                             {"aead_xchacha20_poly1305", XCHACHA20_POLY1305},
                                                             {"xchacha20-ietf-poly1305", XCHACHA20_POLY1305},
                                                             {"none", NONE},
                                                             {"plain", NONE}});
  return cipher.value_or(UNKNOWN);
}

bool Is2022(std::string_view method) {
  return method == "2022-blake3-aes-128-gcm" || method == "2022-blake3-aes-256-gcm" ||
         method == "2022-blake3-chacha20-poly1305";
}

// A server can only tell several users apart by their keys, so "none" is no method for one of several.
enum class Users { kOne, kSeveral };

Result<classic::Account> BuildAccount(const std::string& password, std::string_view method, bool iv_check,
                                      Users users) {
  if (password.empty()) return Fail("Shadowsocks password is not specified.");
  const classic::CipherType cipher = CipherFromString(method);
  if (users == Users::kSeveral && (cipher == classic::UNKNOWN || cipher == classic::NONE))
    return Fail("unsupported cipher method: ", method);
  if (cipher == classic::UNKNOWN) return Fail("unknown cipher method: ", method);
  classic::Account account;
  account.set_password(password);
  account.set_cipher_type(cipher);
  account.set_iv_check(iv_check);
  return account;
}

Result<TypedMessage> BuildClassicServer(const ShadowsocksServerConfig& server) {
  const Users users = server.clients ? Users::kSeveral : Users::kOne;
  const ShadowsocksUserConfig only{server.method, server.password, server.level, server.email};
  classic::ServerConfig config;
  AddAll(config.mutable_network(), BuildNetworks(server.network));
  for (const ShadowsocksUserConfig& client : server.clients.value_or(std::vector{only})) {
    const classic::Account account =
        TRY(BuildAccount(client.password, client.method, server.iv_check, users));
    *config.add_users() = TRY(UserConfig{client.level, client.email}.Build(account));
  }
  return ToTypedMessage(config);
}

// What the three kinds of 2022 server have in common.
template <class Record>
Record Begin2022Server(const ShadowsocksServerConfig& server) {
  Record config;
  config.set_method(server.method);
  config.set_key(server.password);
  AddAll(config.mutable_network(), BuildNetworks(server.network));
  return config;
}

Result<TypedMessage> BuildMultiUserServer(const ShadowsocksServerConfig& server) {
  auto config = Begin2022Server<ss2022::MultiUserServerConfig>(server);
  for (const ShadowsocksUserConfig& client : *server.clients) {
    if (!client.method.empty()) return Fail("shadowsocks 2022 (multi-user): users must have empty method");
    ss2022::User* user = config.add_users();
    user->set_key(client.password);
    user->set_email(client.email);
  }
  return ToTypedMessage(config);
}

Result<TypedMessage> BuildRelayServer(const ShadowsocksServerConfig& server) {
  auto config = Begin2022Server<ss2022::RelayServerConfig>(server);
  for (const ShadowsocksUserConfig& client : *server.clients) {
    if (!client.method.empty()) return Fail("shadowsocks 2022 (relay): users must have empty method");
    if (!client.address) return Fail("shadowsocks 2022 (relay): all users must have relay address");
    ss2022::RelayDestination* destination = config.add_destinations();
    destination->set_key(client.password);
    destination->set_email(client.email);
    *destination->mutable_address() = client.address->Build();
    destination->set_port(client.port);
  }
  return ToTypedMessage(config);
}

Result<TypedMessage> BuildShadowsocks2022(const ShadowsocksServerConfig& server) {
  if (!server.clients || server.clients->empty()) {
    auto config = Begin2022Server<ss2022::ServerConfig>(server);
    config.set_email(server.email);
    return ToTypedMessage(config);
  }
  if (!server.method.contains("aes"))
    return Fail("shadowsocks 2022 (multi-user): only blake3-aes-*-gcm methods are supported");
  return server.clients->front().address ? BuildRelayServer(server) : BuildMultiUserServer(server);
}

Result<TypedMessage> Build2022Client(const ShadowsocksServerTarget& target) {
  TRY(target.server.Check("Shadowsocks"));
  ss2022::ClientConfig config;
  *config.mutable_address() = target.server.address->Build();
  config.set_port(target.server.port);
  config.set_method(target.method);
  config.set_key(target.server.password);
  config.set_udp_over_tcp(target.uot);
  config.set_udp_over_tcp_version(target.uot_version);
  return ToTypedMessage(config);
}

}  // namespace

json::Fields ShadowsocksUserConfig::Fields() {
  return {{"method", method}, {"password", password}, {"level", level},
          {"email", email},   {"address", address},   {"port", port}};
}

json::Fields ShadowsocksServerConfig::Fields() {
  return {{"method", method},   {"password", password}, {"level", level},     {"email", email},
          {"clients", clients}, {"network", network},   {"ivCheck", iv_check}};
}

Result<TypedMessage> ShadowsocksServerConfig::Build() const {
  return Is2022(method) ? BuildShadowsocks2022(*this) : BuildClassicServer(*this);
}

json::Fields ShadowsocksServerTarget::Fields() {
  return json::With(server.Fields(),
                    {{"method", method}, {"ivCheck", iv_check}, {"uot", uot}, {"uotVersion", uot_version}});
}

Result<TypedMessage> ShadowsocksClientConfig::Build() const {
  if (servers.empty()) return Fail("0 Shadowsocks server configured.");
  if (servers.size() == 1 && Is2022(servers[0].method)) return Build2022Client(servers[0]);
  classic::ClientConfig config;
  for (const ShadowsocksServerTarget& target : servers) {
    if (Is2022(target.method)) return Fail("Shadowsocks 2022 accept no multi servers");
    TRY(target.server.Check("Shadowsocks"));
    const classic::Account account =
        TRY(BuildAccount(target.server.password, target.method, target.iv_check, Users::kOne));
    *config.add_server() = TRY(target.server.Build(account));
  }
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
