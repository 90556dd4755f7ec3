#include "duvu/proxy/wireguard/config.h"

#include <algorithm>

#include "duvu/common/text/strings.h"
#include "duvu/proxy/wireguard/config.pb.h"

namespace duvu::proxy::wireguard {
namespace {

Result<net::Address> ParseInterfaceAddress(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, '/');
  const bool is_ipv6 = text.contains(':');
  // A zone means nothing where there is one interface.
  const auto address = net::ParseIP(is_ipv6 ? Split(parts[0], '%')[0] : parts[0]);
  if (!address || parts.size() > 2) return Fail("invalid interface address: ", text);
  if (parts.size() == 2 && parts[1] != (is_ipv6 ? "128" : "32"))
    return Fail("interface address subnet should be /32 for IPv4 and /128 for IPv6");
  return *address;
}

Result<> CheckValue(std::string_view name, std::string_view value) {
  if (std::ranges::any_of(value, [](unsigned char c) { return c < ' ' || c == 0x7f; }))
    return Fail("control character in ", name);
  return {};
}

}  // namespace

Result<std::vector<net::Address>> ParseEndpoints(const DeviceConfig& config) {
  std::vector<net::Address> addresses;
  for (const std::string& text : config.endpoint()) addresses.push_back(TRY(ParseInterfaceAddress(text)));
  return addresses;
}

Result<net::Destination> ParsePeerEndpoint(std::string_view text) {
  const auto [host, port] = TRY(net::SplitHostPort(text));
  return net::UDPDestination(net::ParseAddress(host), TRY(net::PortFromString(port)));
}

Result<> CheckDeviceValues(const DeviceConfig& config) {
  TRY(CheckValue("the secret key", config.secret_key()));
  for (const PeerConfig& peer : config.peers()) {
    if (peer.public_key().empty()) return Fail("a peer has no public key");
    TRY(CheckValue("a public key", peer.public_key()));
    TRY(CheckValue("a pre-shared key", peer.pre_shared_key()));
    TRY(CheckValue("an endpoint", peer.endpoint()));
    for (const std::string& range : peer.allowed_ips()) TRY(CheckValue("an allowed IP", range));
  }
  return {};
}

std::string CreateIPCRequest(const DeviceConfig& config) {
  std::string text;
  const auto line = [&](std::string_view key, const auto& value) { text += Concat(key, '=', value, '\n'); };
  line("private_key", config.secret_key());
  // Only for form's sake: the clients reach the inbound's own listener.
  if (!config.is_client()) line("listen_port", 1337);
  for (const PeerConfig& peer : config.peers()) {
    line("public_key", peer.public_key());
    if (!peer.pre_shared_key().empty()) line("preshared_key", peer.pre_shared_key());
    if (!peer.endpoint().empty()) line("endpoint", peer.endpoint());
    for (const std::string& range : peer.allowed_ips()) line("allowed_ip", range);
    if (peer.keep_alive() != 0) line("persistent_keepalive_interval", peer.keep_alive());
  }
  return text;
}

}  // namespace duvu::proxy::wireguard
