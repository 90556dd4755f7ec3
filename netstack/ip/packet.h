// IPv4 and IPv6 packets: reading their headers, writing them, and their checksums.
#pragma once

#include <functional>
#include <optional>

#include "duvu/common/bytes/bytes.h"

namespace netstack {

using namespace duvu;

enum class Protocol : uint8_t { ICMP = 1, TCP = 6, UDP = 17, ICMPv6 = 58 };

// Where a fragment belongs in its datagram.
struct FragmentPlace {
  uint32_t id;
  size_t offset;
  bool more;
};

// A view of a packet. The addresses have both 4 or both 16 bytes.
struct Packet {
  bool IsIPv6() const { return source.size() == 16; }

  ByteView source;
  ByteView destination;
  Protocol protocol;
  ByteView payload;
  std::optional<FragmentPlace> fragment;
};

inline constexpr size_t kMostPayloadBytes = 65535 - 20;

// Nothing for a packet that is cut short or damaged.
std::optional<Packet> ParsePacket(ByteView bytes);

// The Internet checksum of the payload, with the pseudo-header where the protocol has one. It is 0 for a
// payload that carries its right checksum.
uint16_t PayloadChecksum(const Packet& packet);

// Takes a finished packet. The bytes are gone after the call.
using PacketSink = std::function<void(ByteView)>;

class PacketWriter {
 public:
  PacketWriter(size_t mtu, PacketSink sink);

  // Where the payload of the next packet is put together, with zeros for its checksum.
  ByteSpan Payload(size_t size);
  // Fills in the checksum and the IP header, and sends it: in fragments, when it is beyond the MTU.
  void Send(ByteView source, ByteView destination, Protocol protocol);

 private:
  void Emit(const Packet& packet);

  size_t mtu_;
  PacketSink sink_;
  Bytes frame_;
  size_t payload_size_ = 0;
  uint32_t next_id_;
};

}  // namespace netstack
