#include "netstack/ip/packet.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "duvu/common/dice/dice.h"
#include "duvu/common/errors/errors.h"

namespace netstack {
namespace {

constexpr size_t kIPv4HeaderSize = 20;
constexpr size_t kIPv6HeaderSize = 40;
constexpr size_t kFragmentHeaderSize = 8;
constexpr size_t kHeadroom = kIPv6HeaderSize + kFragmentHeaderSize;
constexpr uint8_t kHopLimit = 64;
constexpr uint16_t kIPv4MoreFragments = 0x2000;
constexpr uint8_t kHopByHopHeader = 0;
constexpr uint8_t kFragmentHeader = 44;
constexpr uint8_t kDestinationHeader = 60;

uint16_t Load16(ByteView bytes, size_t at) { return LoadBigEndian<uint16_t>(bytes.subspan(at)); }
void Store(ByteSpan bytes, size_t at, ByteView value) { std::ranges::copy(value, bytes.begin() + at); }
void Store16(ByteSpan bytes, size_t at, size_t value) {
  Store(bytes, at, BigEndian(static_cast<uint16_t>(value)));
}

// Adds whole words in the machine's own order, which the compiler vectorises. Folding gives the same sum.
uint64_t Sum(ByteView bytes) {
  uint64_t sum = 0;
  const size_t words = bytes.size() / 4;
  for (size_t i = 0; i < words; ++i) {
    uint32_t word;
    std::memcpy(&word, bytes.data() + 4 * i, 4);
    sum += word;
  }
  std::array<uint8_t, 4> rest{};
  std::ranges::copy(bytes.subspan(4 * words), rest.begin());
  return sum + std::bit_cast<uint32_t>(rest);
}

uint16_t Checksum(uint64_t sum) {
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return LoadBigEndian<uint16_t>(std::bit_cast<std::array<uint8_t, 2>>(static_cast<uint16_t>(~sum)));
}

size_t ChecksumOffset(Protocol protocol) {
  return protocol == Protocol::TCP ? 16 : protocol == Protocol::UDP ? 6 : 2;
}

std::optional<Packet> ParseIPv4(ByteView bytes) {
  const size_t header_size = 4 * (bytes[0] & 0xf);
  const size_t size = Load16(bytes, 2);
  if (header_size < kIPv4HeaderSize || size < header_size || size > bytes.size()) return std::nullopt;
  if (Checksum(Sum(bytes.first(header_size))) != 0) return std::nullopt;

  Packet packet{bytes.subspan(12, 4), bytes.subspan(16, 4), Protocol{bytes[9]},
                bytes.first(size).subspan(header_size)};
  const size_t offset = 8 * (Load16(bytes, 6) & 0x1fff);
  const bool more = Load16(bytes, 6) & kIPv4MoreFragments;
  if (offset > 0 || more) packet.fragment = {Load16(bytes, 4), offset, more};
  return packet;
}

std::optional<Packet> ParseIPv6(ByteView bytes) {
  const size_t size = Load16(bytes, 4);
  if (size > bytes.size() - kIPv6HeaderSize) return std::nullopt;
  ByteView rest = bytes.subspan(kIPv6HeaderSize, size);
  uint8_t next = bytes[6];
  while (next == kHopByHopHeader || next == kDestinationHeader) {
    if (rest.size() < 8 || rest.size() < 8 * (rest[1] + 1u)) return std::nullopt;
    next = rest[0];
    rest = rest.subspan(8 * (rest[1] + 1u));
  }

  Packet packet{bytes.subspan(8, 16), bytes.subspan(24, 16), Protocol{next}, rest};
  if (next != kFragmentHeader) return packet;
  if (rest.size() < kFragmentHeaderSize) return std::nullopt;
  packet.protocol = Protocol{rest[0]};
  packet.payload = rest.subspan(kFragmentHeaderSize);
  packet.fragment = {LoadBigEndian<uint32_t>(rest.subspan(4)), Load16(rest, 2) & ~7u, (rest[3] & 1) != 0};
  return packet;
}

size_t HeaderSize(const Packet& packet) {
  if (!packet.IsIPv6()) return kIPv4HeaderSize;
  return kIPv6HeaderSize + (packet.fragment ? kFragmentHeaderSize : 0);
}

void WriteIPv4Header(ByteSpan header, const Packet& packet, uint32_t id) {
  header[0] = 0x45;
  Store16(header, 2, header.size() + packet.payload.size());
  Store16(header, 4, id);
  if (const auto& place = packet.fragment)
    Store16(header, 6, place->offset / 8 | (place->more ? kIPv4MoreFragments : 0));
  header[8] = kHopLimit;
  header[9] = std::to_underlying(packet.protocol);
  Store(header, 12, packet.source);
  Store(header, 16, packet.destination);
  Store16(header, 10, Checksum(Sum(header)));
}

void WriteIPv6Header(ByteSpan header, const Packet& packet) {
  header[0] = 0x60;
  Store16(header, 4, header.size() - kIPv6HeaderSize + packet.payload.size());
  header[6] = std::to_underlying(packet.protocol);
  header[7] = kHopLimit;
  Store(header, 8, packet.source);
  Store(header, 24, packet.destination);
  if (const auto& place = packet.fragment) {
    header[40] = std::exchange(header[6], kFragmentHeader);
    Store16(header, 42, place->offset | place->more);
    Store(header, 44, BigEndian(place->id));
  }
}

}  // namespace

std::optional<Packet> ParsePacket(ByteView bytes) {
  if (bytes.size() >= kIPv4HeaderSize && bytes[0] >> 4 == 4) return ParseIPv4(bytes);
  if (bytes.size() >= kIPv6HeaderSize && bytes[0] >> 4 == 6) return ParseIPv6(bytes);
  return std::nullopt;
}

uint16_t PayloadChecksum(const Packet& packet) {
  uint64_t sum = Sum(packet.payload);
  if (packet.protocol != Protocol::ICMP) {
    sum += Sum(packet.source) + Sum(packet.destination);
    sum += Sum(BigEndian<uint32_t>(std::to_underlying(packet.protocol) << 16 | packet.payload.size()));
  }
  return Checksum(sum);
}

PacketWriter::PacketWriter(size_t mtu, PacketSink sink)
    : mtu_(mtu), sink_(std::move(sink)), next_id_(static_cast<uint32_t>(dice::RollUint64())) {}

ByteSpan PacketWriter::Payload(size_t size) {
  Require(size <= kMostPayloadBytes, "too much for an IP packet");
  if (frame_.size() < kHeadroom + size) frame_.resize(kHeadroom + size);
  payload_size_ = size;
  return ByteSpan(frame_).subspan(kHeadroom, size);
}

void PacketWriter::Send(ByteView source, ByteView destination, Protocol protocol) {
  const ByteSpan payload = Payload(payload_size_);
  Packet packet{source, destination, protocol, payload};
  const uint16_t checksum = PayloadChecksum(packet);
  // To UDP, zero means that there is no checksum.
  Store16(payload, ChecksumOffset(protocol), checksum == 0 && protocol == Protocol::UDP ? 0xffff : checksum);
  ++next_id_;
  if (HeaderSize(packet) + payload.size() <= mtu_) return Emit(packet);

  packet.fragment = {next_id_, 0, true};
  const size_t step = (mtu_ - HeaderSize(packet)) & ~size_t{7};
  for (size_t offset = 0; offset < payload.size(); offset += step) {
    packet.payload = payload.subspan(offset, std::min(step, payload.size() - offset));
    packet.fragment = {next_id_, offset, offset + step < payload.size()};
    Emit(packet);
  }
}

// The header goes right in front of the payload: into the headroom, or over the fragment sent before.
void PacketWriter::Emit(const Packet& packet) {
  const size_t header_size = HeaderSize(packet);
  const size_t start = packet.payload.data() - frame_.data() - header_size;
  const ByteSpan header = ByteSpan(frame_).subspan(start, header_size);
  std::ranges::fill(header, 0);
  packet.IsIPv6() ? WriteIPv6Header(header, packet) : WriteIPv4Header(header, packet, next_id_);
  sink_(ByteView(frame_).subspan(start, header_size + packet.payload.size()));
}

}  // namespace netstack
