// What Trojan puts on a stream. There is no response header.
//
//   request:   key, CR LF, command, address and port, CR LF; then the payload, or for UDP, frames
//   frame:     address and port, length, CR LF, datagram
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/proxy/trojan/account.h"

namespace duvu::proxy::trojan {

Result<Bytes> EncodeHeader(const MemoryAccount& account, const net::Destination& target);
// Gives the target. The key is skipped: the server has looked at it already.
Task<Result<net::Destination>> ParseHeader(buf::BufferedReader& in);

class PacketWriter final : public buf::Writer {
 public:
  // `target` is for datagrams that are not marked with a far end.
  PacketWriter(buf::Writer& inner, net::Destination target) : inner_(inner), target_(std::move(target)) {}
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override;

 private:
  buf::Writer& inner_;
  net::Destination target_;
};

class PacketReader final : public buf::Reader {
 public:
  explicit PacketReader(buf::BufferedReader& in) : in_(in) {}
  // One datagram, marked with its far end. Empty ones are skipped.
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;

 private:
  buf::BufferedReader& in_;
};

}  // namespace duvu::proxy::trojan
