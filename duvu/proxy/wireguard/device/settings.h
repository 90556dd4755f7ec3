// The configuration of a device, and the line-based text that it is written in.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "duvu/common/errors/errors.h"
#include "duvu/proxy/wireguard/device/host.h"
#include "duvu/proxy/wireguard/device/secret.h"

namespace duvu::proxy::wireguard::device {

struct AllowedRange {
  Bytes address;  // 4 or 16 bytes
  size_t bits;
};

struct PeerSettings {
  Key public_key;
  Secret preshared_key;  // zeros for none
  std::chrono::seconds persistent_keepalive{0};
  std::vector<AllowedRange> allowed_ips;

  // The text may name a host, and a device cannot wait for a resolver: its owner turns the one into the
  // other. A peer without an endpoint can only be answered.
  std::optional<std::string> endpoint_text;
  EndpointPtr endpoint;
};

struct Settings {
  Secret private_key;
  uint16_t listen_port = 0;
  std::vector<PeerSettings> peers;
};

// Reads "key=value" lines: private_key and listen_port, then for each peer public_key followed by any of
// preshared_key, endpoint, allowed_ip and persistent_keepalive_interval. A public key that comes again goes
// on with the same peer. An error gives the line's number and never its value.
Result<Settings> ParseSettings(std::string_view text);

}  // namespace duvu::proxy::wireguard::device
