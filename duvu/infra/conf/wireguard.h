// The settings of a WireGuard device, inbound or outbound. Keys are written in hexadecimal or in Base64.
#pragma once

#include "duvu/infra/conf/buildable.h"

namespace duvu::proxy::wireguard {
class PeerConfig;
}

namespace duvu::infra::conf {

struct WireGuardPeerConfig {
  std::string public_key;
  std::string pre_shared_key;
  std::string endpoint;
  uint32_t keep_alive = 0;
  std::optional<std::vector<std::string>> allowed_ips;  // Absent means every address.

  json::Fields Fields();
  Result<proxy::wireguard::PeerConfig> Build() const;
};

struct WireGuardConfig final : Buildable {
  std::string secret_key;
  std::optional<std::vector<std::string>> address;
  std::vector<WireGuardPeerConfig> peers;
  int32_t mtu = 0;
  int32_t workers = 0;
  std::vector<uint8_t> reserved;
  std::string domain_strategy;
  bool kernel_mode = false;
  bool is_client = false;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
