// What Shadowsocks puts on the wire. A stream opens with a salt that keys it, and goes on in sealed chunks,
// each a sealed length and a sealed payload; the client's first chunk holds the target alone. A datagram is a
// salt and one sealed message: the address, then the payload. Without encryption only the address is left.
//
//   request:   salt  [len] [address]  [len] [data] ...
//   response:  salt  [len] [data] ...
//   datagram:  salt  [address payload]
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/protocol/address_codec.h"
#include "duvu/proxy/shadowsocks/validator.h"

namespace duvu::proxy::shadowsocks {

// Only the low four bits of a received type byte count.
inline constexpr protocol::AddressCodec kAddressCodec{.IPv4 = 1, .Domain = 3, .IPv6 = 4, .TypeMask = 0x0f};

// A request as the server has read it. The readers belong together: Body reads through Chunks.
struct TCPSession {
  protocol::UserPtr User;
  net::Destination Target;
  std::unique_ptr<buf::Reader> Chunks;
  // The client's data, from right behind the address.
  std::unique_ptr<buf::BufferedReader> Body;
};

// Drains `in` before it fails, unless the client has already stopped; `in` must outlive the session.
Task<Result<TCPSession>> ReadTCPSession(Validator& validator, buf::BufferedReader& in);

// Both write the salt, and the request its target, to `out`, which should hold them back for the first data.
// The writer that they give seals the data; it borrows `out`.
Task<Result<std::unique_ptr<buf::Writer>>> WriteTCPRequest(const MemoryAccount& account,
                                                           const net::Destination& target, buf::Writer& out);
Task<Result<std::unique_ptr<buf::Writer>>> WriteTCPResponse(const MemoryAccount& account, buf::Writer& out);

// Reads the server's salt, and gives the reader of the data behind it, which borrows `in`.
Task<Result<std::unique_ptr<buf::Reader>>> ReadTCPResponse(const MemoryAccount& account,
                                                           buf::BufferedReader& in);

// Fails when the packet would not fit in one buffer.
Result<buf::Buffer> EncodeUDPPacket(const MemoryAccount& account, const net::Destination& address,
                                    ByteView payload);
// Leaves the payload in the packet, marked with the address that came with it, and gives the user.
Result<protocol::UserPtr> DecodeUDPPacket(const Validator& validator, buf::Buffer& packet);

// A client's datagrams to and from its server. What does not decode or does not fit is logged and dropped.
class PacketWriter final : public buf::Writer {
 public:
  // `target` is for datagrams that are not marked with a far end.
  PacketWriter(const Context& ctx, const MemoryAccount& account, net::Destination target, buf::Writer& inner)
      : ctx_(ctx), account_(account), target_(std::move(target)), inner_(inner) {}
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override;

 private:
  const Context& ctx_;
  const MemoryAccount& account_;
  const net::Destination target_;
  buf::Writer& inner_;
};

class PacketReader final : public buf::Reader {
 public:
  PacketReader(const Context& ctx, protocol::UserPtr user, buf::Reader& inner);
  // At least one datagram, each marked with its far end.
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;

 private:
  const Context& ctx_;
  Validator only_user_;
  buf::Reader& inner_;
};

}  // namespace duvu::proxy::shadowsocks
