#include "duvu/proxy/vless/encoding/packets.h"

namespace duvu::proxy::vless::encoding {

Task<Result<>> MultiLengthPacketWriter::WriteMultiBuffer(buf::MultiBuffer datagrams) {
  buf::MultiBuffer stream;
  for (const buf::Buffer& datagram : datagrams) {
    if (datagram.IsEmpty() || sizeof(uint16_t) + datagram.Len() > buf::kSize) continue;
    stream.MergeBytes(BigEndian(static_cast<uint16_t>(datagram.Len())));
    stream.MergeBytes(datagram.Bytes());
  }
  if (stream.IsEmpty()) co_return {};
  co_return co_await inner_.WriteMultiBuffer(std::move(stream));
}

Task<Result<buf::MultiBuffer>> LengthPacketReader::ReadMultiBuffer() {
  for (;;) {
    const uint16_t length = CO_TRY(Wrap(co_await in_.ReadUint16(), "failed to read packet length"));
    CO_TRY(Wrap(NoEOF(co_await in_.Fill(length)), "failed to read packet payload"));
    if (length > 0 && length <= buf::kSize) {
      buf::Buffer datagram;
      in_.Held().SplitBytes(datagram.Extend(length));
      co_return datagram;
    }
    in_.Held().Advance(length);
  }
}

}  // namespace duvu::proxy::vless::encoding
