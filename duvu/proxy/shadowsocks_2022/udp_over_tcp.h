// UDP over TCP: the datagrams of one flow inside one stream of the outer protocol, which asks for a marker
// domain instead of the target. This end is the client, and each datagram names its own address. Numbers are
// big-endian.
//
//   request, version 2 only:  is-connect:1 = 0  type:1  address  port:2     types of SOCKS 5
//   each datagram:            type:1  address  port:2  length:2  payload    0 IPv4, 1 IPv6, 2 domain
//
// Going out a datagram names its destination, coming back its source.
#pragma once

#include "duvu/common/buf/buffered_reader.h"

namespace duvu::proxy::shadowsocks_2022::uot {

// What the outer protocol is asked for. Versions 0 and 2 are the second version; any other is the first.
net::Destination RequestDestination(uint8_t version);

// What opens the stream of a flow to `target`, with the datagrams that travel along.
Result<buf::MultiBuffer> Opening(uint8_t version, const net::Destination& target,
                                 const buf::MultiBuffer& datagrams);

// A datagram without an address of its own goes to the flow's target. One whose address cannot be written is
// dropped, and logged.
class PacketWriter final : public buf::Writer {
 public:
  PacketWriter(buf::Writer& stream, net::Destination target) : stream_(stream), target_(std::move(target)) {}
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override;

 private:
  buf::Writer& stream_;
  const net::Destination target_;
};

// One datagram for each read, marked with its source. One longer than a buffer is skipped, and logged.
class PacketReader final : public buf::Reader {
 public:
  explicit PacketReader(buf::BufferedReader& stream) : stream_(stream) {}
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;

 private:
  buf::BufferedReader& stream_;
};

}  // namespace duvu::proxy::shadowsocks_2022::uot
