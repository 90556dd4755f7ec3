// The header that SOCKS 5 puts in front of each datagram. A datagram that is malformed, or that does not fit
// with its header, is logged and dropped; it never ends the flow.
#pragma once

#include "duvu/common/buf/io.h"

namespace duvu::proxy::socks {

// Strips the header, and marks the payload with the address in it.
Result<> DecodeUDPPacket(buf::Buffer& packet);
Result<buf::Buffer> EncodeUDPPacket(const net::Destination& address, ByteView payload);

class UDPReader final : public buf::Reader {
 public:
  explicit UDPReader(buf::Reader& packets) : packets_(packets) {}
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;

 private:
  buf::Reader& packets_;
};

class UDPWriter final : public buf::Writer {
 public:
  // `target` is for datagrams that are not marked with one of their own.
  UDPWriter(buf::Writer& packets, net::Destination target) : packets_(packets), target_(std::move(target)) {}
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override;

 private:
  buf::Writer& packets_;
  net::Destination target_;
};

}  // namespace duvu::proxy::socks
