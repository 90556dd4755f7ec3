#include "netstack/refusal.h"

#include <algorithm>

namespace netstack {
namespace {

constexpr size_t kTcpHeaderSize = 20;
constexpr uint8_t kFin = 0x01, kSyn = 0x02, kRst = 0x04, kAck = 0x10;
constexpr uint8_t kUnreachable = 1, kProhibited = 1;
constexpr uint8_t kEchoRequest = 128;
constexpr size_t kIcmpHeaderSize = 8;
// An error, with the packet it quotes, must fit the least MTU of IPv6.
constexpr size_t kMostQuoted = 1280 - 40 - kIcmpHeaderSize;

template <class Word>
void Store(ByteSpan bytes, size_t at, Word value) {
  std::ranges::copy(BigEndian(value), bytes.begin() + at);
}

// Without an acknowledgement, the reset acknowledges all that the segment took up, for the peer to accept it.
void Reset(const Packet& packet, PacketWriter& writer) {
  const ByteView segment = packet.payload;
  const size_t header_size = 4 * (segment[12] >> 4);
  const uint8_t flags = segment[13];
  if (flags & kRst || header_size < kTcpHeaderSize || header_size > segment.size()) return;

  const ByteSpan reset = writer.Payload(kTcpHeaderSize);
  std::ranges::fill(reset, 0);
  std::ranges::copy(segment.subspan(2, 2), reset.begin());
  std::ranges::copy(segment.first(2), reset.begin() + 2);
  if (flags & kAck) {
    std::ranges::copy(segment.subspan(8, 4), reset.begin() + 4);
    reset[13] = kRst;
  } else {
    const size_t length = segment.size() - header_size + (flags & kSyn ? 1 : 0) + (flags & kFin ? 1 : 0);
    Store(reset, 8, static_cast<uint32_t>(LoadBigEndian<uint32_t>(segment.subspan(4)) + length));
    reset[13] = kRst | kAck;
  }
  reset[12] = kTcpHeaderSize / 4 << 4;
  writer.Send(packet.destination, packet.source, Protocol::TCP);
}

void Prohibit(const Packet& packet, ByteView bytes, PacketWriter& writer) {
  // Of ICMPv6, the rest are errors, answers, or belong to the link, as neighbour discovery does.
  if (packet.protocol == Protocol::ICMPv6 && (packet.payload.empty() || packet.payload[0] != kEchoRequest))
    return;
  const size_t size = packet.payload.data() + packet.payload.size() - bytes.data();
  const ByteView quoted = bytes.first(std::min(size, kMostQuoted));
  const ByteSpan error = writer.Payload(kIcmpHeaderSize + quoted.size());
  std::ranges::fill(error.first(kIcmpHeaderSize), 0);
  error[0] = kUnreachable;
  error[1] = kProhibited;
  std::ranges::copy(quoted, error.begin() + kIcmpHeaderSize);
  writer.Send(packet.destination, packet.source, Protocol::ICMPv6);
}

}  // namespace

void RefuseIPv6(const Packet& packet, ByteView bytes, PacketWriter& writer) {
  const Protocol protocol = packet.protocol;
  const bool has_checksum =
      protocol == Protocol::TCP || protocol == Protocol::UDP || protocol == Protocol::ICMPv6;
  if (packet.fragment ? packet.fragment->offset != 0 : has_checksum && PayloadChecksum(packet) != 0) return;
  if (protocol != Protocol::TCP) return Prohibit(packet, bytes, writer);
  if (packet.payload.size() >= kTcpHeaderSize) Reset(packet, writer);
}

}  // namespace netstack
