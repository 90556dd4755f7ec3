#include "duvu/infra/conf/wireguard.h"

#include "duvu/common/encoding/base64.h"
#include "duvu/common/encoding/hex.h"
#include "duvu/common/log/log.h"
#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"
#include "duvu/proxy/wireguard/config.pb.h"

namespace duvu::infra::conf {
namespace {

using proxy::wireguard::DeviceConfig;
using Texts = std::vector<std::string>;

constexpr int32_t kDefaultMtu = 1420;

// To hexadecimal.
Result<std::string> ParseWireGuardKey(std::string_view text) {
  using encoding::Base64;
  if (encoding::DecodeHex(text)) return std::string(text);
  if (text.ends_with('=')) text.remove_suffix(1);
  const Base64 form = text.contains('+') || text.contains('/') ? Base64::kRawStandard : Base64::kRawUrl;
  return encoding::EncodeHex(TRY(Wrap(encoding::DecodeBase64(text, form), "failed to deserialize key")));
}

Result<DeviceConfig::DomainStrategy> ParseStrategy(std::string_view name) {
  const auto strategy =
      FindName<DeviceConfig::DomainStrategy>(name, {{"", DeviceConfig::FORCE_IP},
                                                    {"forceip", DeviceConfig::FORCE_IP},
                                                    {"forceipv4", DeviceConfig::FORCE_IP4},
                                                    {"forceipv6", DeviceConfig::FORCE_IP6},
                                                    {"forceipv4v6", DeviceConfig::FORCE_IP46},
                                                    {"forceipv6v4", DeviceConfig::FORCE_IP64}});
  if (!strategy) return Fail("unsupported domain strategy: ", name);
  return *strategy;
}

}  // namespace

json::Fields WireGuardPeerConfig::Fields() {
  return {{"publicKey", public_key},
          {"preSharedKey", pre_shared_key},
          {"endpoint", endpoint},
          {"keepAlive", keep_alive},
          {"allowedIPs", allowed_ips}};
}

Result<proxy::wireguard::PeerConfig> WireGuardPeerConfig::Build() const {
  proxy::wireguard::PeerConfig config;
  config.set_public_key(TRY(ParseWireGuardKey(public_key)));
  config.set_pre_shared_key(TRY(ParseWireGuardKey(pre_shared_key)));
  config.set_endpoint(endpoint);
  config.set_keep_alive(keep_alive);
  AddAll(config.mutable_allowed_ips(), allowed_ips.value_or(Texts{"0.0.0.0/0", "::0/0"}));
  return config;
}

json::Fields WireGuardConfig::Fields() {
  return {{"secretKey", secret_key},
          {"address", address},
          {"peers", peers},
          {"mtu", mtu},
          {"workers", workers},
          {"reserved", reserved},
          {"domainStrategy", domain_strategy},
          {"kernelMode", kernel_mode},
          {"IsClient", is_client}};
}

Result<TypedMessage> WireGuardConfig::Build() const {
  DeviceConfig config;
  config.set_secret_key(TRY(ParseWireGuardKey(secret_key)));
  AddAll(config.mutable_endpoint(),
         address.value_or(Texts{"10.0.0.1", "fd59:7153:2388:b5fd:0000:0000:0000:0001"}));
  for (const WireGuardPeerConfig& peer : peers) *config.add_peers() = TRY(peer.Build());
  config.set_mtu(mtu == 0 ? kDefaultMtu : mtu);
  config.set_num_workers(workers);
  if (!reserved.empty() && reserved.size() != 3) return Fail("\"reserved\" should be empty or 3 bytes");
  config.set_reserved(reserved.data(), reserved.size());
  config.set_domain_strategy(TRY(ParseStrategy(domain_strategy)));
  config.set_is_client(is_client);
  config.set_kernel_mode(kernel_mode);
  if (kernel_mode) LogWarning("kernel mode is not supported on your OS or permission is insufficient");
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
