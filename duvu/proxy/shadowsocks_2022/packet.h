// What Shadowsocks 2022 puts in a datagram. A session has an 8-byte id and counts its packets; the two ends
// keep sessions of their own.
//
//   AES:     head encrypted as one AES block, identity..., [message] under the session's subkey
//   ChaCha:  nonce:24 [head message] under the key itself
//   head:    session-id:8 packet-id:8
//   message to the server:  0x00 time padlen:2 padding address payload
//   message to the client:  0x01 time client-session-id:8 padlen:2 padding address payload
#pragma once

#include <bitset>

#include "duvu/common/buf/buffer.h"
#include "duvu/proxy/shadowsocks_2022/stream.h"

namespace duvu::proxy::shadowsocks_2022 {

struct PacketHead {
  uint64_t Session = 0;
  uint64_t Packet = 0;
};

// The packet ids of one session that have come, so that none is taken twice. Only authenticated packets go
// in.
class PacketWindow {
 public:
  bool Accept(uint64_t id);

 private:
  static constexpr uint64_t kSize = 1024;
  std::bitset<kSize> seen_;
  uint64_t top_ = 0;
};

// Each gives the packet, or fails when it would not fit in one buffer.
Result<buf::Buffer> EncodeClientPacket(const Method& method, const std::vector<Bytes>& keys, PacketHead head,
                                       const net::Destination& target, ByteView payload);
Result<buf::Buffer> EncodeServerPacket(const Method& method, ByteView key, PacketHead head,
                                       uint64_t client_session, const net::Destination& source,
                                       ByteView payload);

struct ClientPacket {
  PacketHead Head;
  protocol::UserPtr User;
  Bytes Key;
  net::Destination Target;
};

// Both leave the payload in the packet. Neither looks at the packet id.
Result<ClientPacket> DecodeClientPacket(const ServerKeys& keys, buf::Buffer& packet);

struct ServerPacket {
  PacketHead Head;
  uint64_t ClientSession = 0;
  net::Destination Source;
};

Result<ServerPacket> DecodeServerPacket(const Method& method, ByteView key, buf::Buffer& packet);

// For a relay: the head and the identity header of a client's packet, opened with the relay's key.
struct RelayHead {
  PacketHead Head;
  KeyHash Next;
};
Result<RelayHead> OpenRelayHead(ByteView key, ByteView packet);
// Takes out the first identity header, and hides the head under the next key.
void ForwardRelayPacket(buf::Buffer& packet, const RelayHead& head, ByteView next_key);

}  // namespace duvu::proxy::shadowsocks_2022
