// Puts the checksums of an IP packet right, so that a fuzzer's packets get past them to what lies behind.
#pragma once

#include <algorithm>
#include <optional>

#include "netstack/ip/packet.h"

namespace duvu::fuzz {

inline void Store16(ByteSpan bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

// The IPv4 header's own; IPv6 has none.
inline void FixHeaderChecksum(Bytes& bytes) {
  if (bytes.empty() || bytes[0] >> 4 != 4 || bytes.size() < 20) return;
  const size_t header = std::min<size_t>((bytes[0] & 0x0f) * 4, bytes.size());
  Store16(bytes, 10, 0);
  uint32_t sum = 0;
  for (size_t at = 0; at + 1 < header; at += 2) sum += bytes[at] << 8 | bytes[at + 1];
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  Store16(bytes, 10, static_cast<uint16_t>(~sum));
}

// The offset of the checksum in each protocol's header.
inline std::optional<size_t> ChecksumAt(netstack::Protocol protocol) {
  switch (protocol) {
    case netstack::Protocol::TCP:
      return 16;
    case netstack::Protocol::UDP:
      return 6;
    case netstack::Protocol::ICMP:
    case netstack::Protocol::ICMPv6:
      return 2;
  }
  return std::nullopt;
}

// The header's and, for a packet that is not a fragment, its payload's.
inline void FixChecksums(Bytes& bytes) {
  FixHeaderChecksum(bytes);
  const auto packet = netstack::ParsePacket(bytes);
  if (!packet || packet->fragment) return;
  const auto at = ChecksumAt(packet->protocol);
  if (!at || packet->payload.size() < *at + 2) return;
  const ByteSpan payload(const_cast<uint8_t*>(packet->payload.data()), packet->payload.size());
  Store16(payload, *at, 0);
  Store16(payload, *at, netstack::PayloadChecksum(*packet));
}

}  // namespace duvu::fuzz
