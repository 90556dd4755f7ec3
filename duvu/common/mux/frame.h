// The frames of Riv.Udaz, which carries many sessions over one connection. Numbers are big-endian.
//
//   length:2  session:2  status:1  options:1  [network:1 port:2 address]  [global id:8]   [length:2 data]
//             `------------------------------ metadata -------------------------------'
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/mux/marker.h"
#include "duvu/common/protocol/headers.h"
#include "duvu/common/xudp/globalid/global_id.h"

namespace duvu::mux {

enum class SessionStatus : uint8_t { New = 1, Keep = 2, End = 3, KeepAlive = 4 };

inline constexpr uint8_t kOptionData = 0x01;
inline constexpr uint8_t kOptionError = 0x02;

struct FrameMetadata {
  static constexpr size_t kFixedSize = 4;

  // Only the end of the stream before a frame is ErrEOF.
  static Task<Result<FrameMetadata>> Unmarshal(buf::BufferedReader& in);
  // The metadata without its length.
  static Result<FrameMetadata> UnmarshalFromBuffer(ByteView block);
  // With its length. `datagram` is the own address of the packet that follows, if it has one.
  Result<Bytes> Marshal(const std::optional<net::Destination>& datagram = std::nullopt) const;

  // Of a new session, or of one datagram. Invalid when the frame has none.
  net::Destination Target;
  uint16_t SessionID = 0;
  bitmask::Byte Option;
  mux::SessionStatus SessionStatus = mux::SessionStatus::Keep;
  xudp::GlobalID GlobalID{};
};

inline protocol::TransferType TransferTypeOf(const net::Destination& target) {
  return target.Network == net::Network::UDP ? protocol::TransferType::Packet
                                             : protocol::TransferType::Stream;
}

// The data behind the metadata; nothing when the frame has none. A packet is one buffer, marked with the
// frame's target if that is a UDP one.
Task<Result<buf::MultiBuffer>> ReadData(buf::BufferedReader& in, const FrameMetadata& frame,
                                        protocol::TransferType type);

// Sends one session's data as frames. Each write to the shared writer holds whole frames, so sessions never
// interleave inside one.
class Writer final : public buf::Writer {
 public:
  // `first` is New on the side that opens the session, and Keep on the other. All later frames are Keep.
  Writer(buf::Writer& shared, FrameMetadata first, protocol::TransferType type)
      : shared_(shared), next_(std::move(first)), type_(type) {}

  // No data gives a frame without data. Of a packet session, each buffer is a datagram and a frame.
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;

 private:
  bool HasData(const buf::MultiBuffer& data) const;
  Result<> AppendFrame(buf::MultiBuffer& frames, const buf::MultiBuffer& chunk);

  buf::Writer& shared_;
  FrameMetadata next_;
  protocol::TransferType type_;
};

// Tells the peer, if it still listens, that the session is over.
Task<> WriteEnd(buf::Writer& shared, uint16_t session_id, bool has_error);

}  // namespace duvu::mux
