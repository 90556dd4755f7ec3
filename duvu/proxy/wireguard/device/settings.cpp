/*
 * Turns the settings text into a Settings value, line by line. ParseSettings hands the lines to a
 * Parser, whose state is the settings so far and the peer last selected: lines before the first
 * public_key go to the device, later ones to that peer. The first bad line ends the parse, while a
 * missing private key shows only at the end.
 */
#include "duvu/proxy/wireguard/device/settings.h"

#include <algorithm>

#include "duvu/common/encoding/hex.h"
#include "duvu/common/net/address.h"
#include "duvu/common/text/strings.h"

namespace duvu::proxy::wireguard::device {
namespace {

Result<Key> ParseKey(std::string_view text) {
  const Result<Bytes> bytes = encoding::DecodeHex(text);
  if (!bytes || bytes->size() != sizeof(Key)) return Fail("a key must be 64 hexadecimal digits");
  Key key;
  std::ranges::copy(*bytes, key.begin());
  return key;
}

Result<uint16_t> ParseNumber(std::string_view text) {
  if (const auto number = ParseInteger<uint16_t>(text)) return *number;
  return Fail("not a number from 0 to 65535");
}

Result<AllowedRange> ParseRange(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, '/');
  const std::optional<net::Address> address = net::ParseIP(parts.front());
  const std::optional<size_t> bits = ParseInteger<size_t>(parts.back());
  if (parts.size() != 2 || !address || !bits)
    return Fail("an allowed IP must be an address and a prefix length");

  AllowedRange range{.bits = *bits};
  // The parser folds an IPv4-mapped address into IPv4, but its prefix length counts from the IPv6 form.
  if (address->IsIPv4() && text.contains(':')) range.address = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  Append(range.address, address->IP());
  if (range.bits > range.address.size() * 8) return Fail("the prefix is longer than the address");
  return range;
}

class Parser {
 public:
  Result<> ReadLine(std::string_view line) {
    const size_t equals = line.find('=');
    // Only the first equals sign splits the line, so a value may hold more of them.
    if (equals == line.npos) return Fail("no equals sign");
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    // Taken first whatever the state, since this is what moves the parser from the device to a
    // peer, or on to another peer. From then on a device setting such as listen_port is refused.
    if (name == "public_key") return SelectPeer(value);
    return peer_ ? SetOnPeer(name, value) : SetOnDevice(name, value);
  }

  Result<Settings> Finish() && {
    if (settings_.private_key == Key{}) return Fail("the device has no private key");
    return std::move(settings_);
  }

 private:
  Result<> SelectPeer(std::string_view value) {
    const Key key = TRY(ParseKey(value));
    // peer_ points into the vector, whose elements may move when it grows. It grows only here, and
    // the same statement sets peer_ anew.
    const auto known = std::ranges::find(settings_.peers, key, &PeerSettings::public_key);
    peer_ = known != settings_.peers.end() ? &*known
                                           : &settings_.peers.emplace_back(PeerSettings{.public_key = key});
    return {};
  }

  Result<> SetOnDevice(std::string_view name, std::string_view value) {
    if (name == "private_key") {
      settings_.private_key = TRY(ParseKey(value));
    } else if (name == "listen_port") {
      settings_.listen_port = TRY(ParseNumber(value));
    } else {
      return Fail("not a setting of the device");
    }
    return {};
  }

  Result<> SetOnPeer(std::string_view name, std::string_view value) {
    if (name == "preshared_key") {
      peer_->preshared_key = TRY(ParseKey(value));
    } else if (name == "endpoint") {
      peer_->endpoint_text = value;
    } else if (name == "allowed_ip") {
      // Each allowed_ip line adds a range, while a repeated line of another kind replaces the
      // earlier value.
      peer_->allowed_ips.push_back(TRY(ParseRange(value)));
    } else if (name == "persistent_keepalive_interval") {
      peer_->persistent_keepalive = std::chrono::seconds(TRY(ParseNumber(value)));
    } else {
      return Fail("not a setting of a peer");
    }
    return {};
  }

  Settings settings_;
  PeerSettings* peer_ = nullptr;
};

}  // namespace

Result<Settings> ParseSettings(std::string_view text) {
  Parser parser;
  size_t number = 0;
  for (const std::string_view line : Split(text, '\n')) {
    // Empty lines count too, so that the number in an error matches the text.
    ++number;
    if (!line.empty()) TRY(Wrap(parser.ReadLine(line), "invalid device setting in line ", number));
  }
  return std::move(parser).Finish();
}

}  // namespace duvu::proxy::wireguard::device
