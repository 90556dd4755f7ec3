// The body of a UDP request: each datagram behind its length in two bytes. Those that are empty or too long
// for a buffer are dropped, in both directions.
#pragma once

#include "duvu/common/buf/buffered_reader.h"

namespace duvu::proxy::vless::encoding {

class MultiLengthPacketWriter final : public buf::Writer {
 public:
  explicit MultiLengthPacketWriter(buf::Writer& inner) : inner_(inner) {}
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override;

 private:
  buf::Writer& inner_;
};

class LengthPacketReader final : public buf::Reader {
 public:
  explicit LengthPacketReader(buf::BufferedReader& in) : in_(in) {}
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;

 private:
  buf::BufferedReader& in_;
};

}  // namespace duvu::proxy::vless::encoding
