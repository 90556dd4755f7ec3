#include "duvu/common/protocol/dns/framing.h"

namespace duvu::protocol::dns {

Result<buf::Buffer> PackMessage(const Message& message) {
  const Bytes wire = TRY(Pack(message));
  if (wire.size() > kMostMessageSize) return Fail("DNS message too large: ", wire.size());
  return buf::Buffer::FromBytes(wire);
}

Task<Result<buf::Buffer>> UDPReader::ReadMessage() {
  while (cache_.IsEmpty()) cache_ = CO_TRY(co_await reader_.ReadMultiBuffer());
  co_return cache_.SplitFirst();
}

Task<Result<buf::Buffer>> TCPReader::ReadMessage() {
  const uint16_t length = CO_TRY(co_await reader_.ReadUint16());
  if (length > kMostMessageSize) co_return Fail("message size too large: ", length);
  buf::Buffer message;
  CO_TRY(NoEOF(co_await reader_.ReadFull(message, length)));
  co_return message;
}

Task<Result<>> UDPWriter::WriteMessage(buf::Buffer message) {
  return writer_.WriteMultiBuffer(buf::MultiBuffer(std::move(message)));
}

Task<Result<>> TCPWriter::WriteMessage(buf::Buffer message) {
  if (message.IsEmpty()) co_return Result<>{};
  buf::MultiBuffer frame = buf::MultiBuffer::FromBytes(BigEndian(static_cast<uint16_t>(message.Len())));
  frame.Append(std::move(message));
  co_return co_await writer_.WriteMultiBuffer(std::move(frame));
}

}  // namespace duvu::protocol::dns
