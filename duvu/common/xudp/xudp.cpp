#include "duvu/common/xudp/xudp.h"

namespace duvu::xudp {
namespace {

// Peers keep this much of a buffer free for the frame's metadata.
constexpr size_t kLongestDatagram = buf::kSize - 666;

}  // namespace

Task<Result<>> PacketWriter::WriteMultiBuffer(buf::MultiBuffer datagrams) {
  buf::MultiBuffer fitting;
  for (buf::Buffer& datagram : datagrams) {
    if (!datagram.IsEmpty() && datagram.Len() <= kLongestDatagram) fitting.Append(std::move(datagram));
  }
  if (fitting.IsEmpty()) co_return {};
  co_return co_await frames_.WriteMultiBuffer(std::move(fitting));
}

Task<Result<buf::MultiBuffer>> PacketReader::ReadMultiBuffer() {
  using mux::SessionStatus;
  for (;;) {
    const uint16_t length = CO_TRY(co_await stream_.ReadUint16());
    if (length < mux::FrameMetadata::kFixedSize) co_return ErrEOF;
    buf::Buffer block;
    CO_TRY(NoEOF(co_await stream_.ReadFull(block, length)));
    const SessionStatus status{block.Byte(2)};
    if (status != SessionStatus::Keep && status != SessionStatus::KeepAlive) co_return ErrEOF;

    const mux::FrameMetadata frame = CO_TRY(mux::FrameMetadata::UnmarshalFromBuffer(block.Bytes()));
    const auto type =
        status == SessionStatus::Keep ? protocol::TransferType::Packet : protocol::TransferType::Stream;
    buf::MultiBuffer datagram = CO_TRY(co_await mux::ReadData(stream_, frame, type));
    if (status == SessionStatus::Keep && !datagram.IsEmpty()) co_return datagram;
  }
}

}  // namespace duvu::xudp
