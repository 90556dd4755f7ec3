#include "duvu/common/mux/frame.h"

#include "duvu/common/protocol/address_codec.h"

namespace duvu::mux {
namespace {

using protocol::kPortFirstCodec;
using protocol::TransferType;

constexpr size_t kLongestMetadata = 512;
constexpr uint8_t kTargetTCP = 1;
constexpr uint8_t kTargetUDP = 2;
// How much one session sends before the others get their turn.
constexpr size_t kBatchBuffers = 8;

Result<> AppendTarget(Bytes& out, bool udp, const net::Destination& target) {
  out.push_back(udp ? kTargetUDP : kTargetTCP);
  return kPortFirstCodec.Write(out, target);
}

}  // namespace

Task<Result<FrameMetadata>> FrameMetadata::Unmarshal(buf::BufferedReader& in) {
  const uint16_t length = CO_TRY(co_await in.ReadUint16());
  if (length > kLongestMetadata) co_return Fail("invalid metalen ", length).AtError();
  const Bytes block = CO_TRY(NoEOF(co_await in.ReadBytes(length)));
  co_return UnmarshalFromBuffer(block);
}

Result<FrameMetadata> FrameMetadata::UnmarshalFromBuffer(ByteView block) {
  if (block.size() < kFixedSize) return Fail("insufficient buffer: ", block.size());
  FrameMetadata frame{.SessionID = LoadBigEndian<uint16_t>(block),
                      .Option = {block[3]},
                      .SessionStatus = static_cast<mux::SessionStatus>(block[2])};
  ByteView rest = block.subspan(kFixedSize);
  const bool is_new = frame.SessionStatus == SessionStatus::New;
  const bool addressed = frame.SessionStatus == SessionStatus::Keep && !rest.empty() && rest[0] == kTargetUDP;
  if (!is_new && !addressed) return frame;

  if (block.size() < 8) return Fail("insufficient buffer: ", block.size());
  const uint8_t network = rest[0];
  rest = rest.subspan(1);
  frame.Target = TRY(Wrap(NoEOF(kPortFirstCodec.Parse(rest)), "failed to parse address and port"));
  if (network != kTargetTCP && network != kTargetUDP) return Fail("unknown network type: ", network);
  if (network == kTargetTCP) return frame;

  frame.Target.Network = net::Network::UDP;
  if (is_new && frame.Option.Has(kOptionData) && rest.size() >= frame.GlobalID.size()) {
    std::copy_n(rest.begin(), frame.GlobalID.size(), frame.GlobalID.begin());
  }
  return frame;
}

Result<Bytes> FrameMetadata::Marshal(const std::optional<net::Destination>& datagram) const {
  const auto id = BigEndian(SessionID);
  Bytes out{0, 0, id[0], id[1], static_cast<uint8_t>(SessionStatus), Option.Bits};
  if (SessionStatus == SessionStatus::New) {
    TRY(AppendTarget(out, Target.Network == net::Network::UDP, Target));
    if (datagram) Append(out, GlobalID);
  } else if (datagram) {
    TRY(AppendTarget(out, true, *datagram));
  }
  std::ranges::copy(BigEndian(static_cast<uint16_t>(out.size() - 2)), out.begin());
  return out;
}

Task<Result<buf::MultiBuffer>> ReadData(buf::BufferedReader& in, const FrameMetadata& frame,
                                        TransferType type) {
  buf::MultiBuffer data;
  if (!frame.Option.Has(kOptionData)) co_return data;
  size_t length = CO_TRY(NoEOF(co_await in.ReadUint16()));
  if (type == TransferType::Packet && length > buf::kSize) co_return Fail("packet size too large: ", length);
  CO_TRY(NoEOF(co_await in.Fill(length)));
  if (type == TransferType::Packet) {
    // One buffer, also for an empty datagram, which is a datagram all the same.
    buf::Buffer& datagram = data.Append(buf::Buffer());
    in.Held().SplitBytes(datagram.Extend(length));
    if (frame.Target.Network == net::Network::UDP) datagram.UDP = frame.Target;
    co_return data;
  }
  while (length > 0) {
    length -= in.Held().SplitBytes(data.Append(buf::Buffer()).Extend(std::min(length, buf::kSize)));
  }
  co_return data;
}

Task<Result<>> Writer::WriteMultiBuffer(buf::MultiBuffer data) {
  const bool packets = type_ == TransferType::Packet;
  do {
    buf::MultiBuffer frames;
    Result<> framed;
    do {
      buf::MultiBuffer chunk;
      if (HasData(data)) chunk = packets ? data.SplitFirst() : data.SplitSize(buf::kSize);
      framed = AppendFrame(frames, chunk);
    } while (framed && HasData(data) && frames.Count() < kBatchBuffers);
    if (!frames.IsEmpty()) CO_TRY(co_await shared_.WriteMultiBuffer(std::move(frames)));
    CO_TRY(framed);
  } while (HasData(data));
  co_return {};
}

bool Writer::HasData(const buf::MultiBuffer& data) const {
  // Each datagram is a frame with data, an empty one too.
  return type_ == TransferType::Packet ? data.Count() > 0 : !data.IsEmpty();
}

Result<> Writer::AppendFrame(buf::MultiBuffer& frames, const buf::MultiBuffer& chunk) {
  const std::optional<net::Destination> no_address;
  const bool with_data = HasData(chunk);
  const auto& address = type_ == TransferType::Packet && with_data ? chunk.begin()->UDP : no_address;
  // A New frame has room for one address only, and the datagram in it goes there.
  if (next_.SessionStatus == SessionStatus::New && address) {
    next_.Target = net::UDPDestination(address->Address, address->Port);
  }

  next_.Option = {with_data ? kOptionData : uint8_t{0}};
  frames.MergeBytes(TRY(next_.Marshal(address)));
  next_.SessionStatus = SessionStatus::Keep;
  if (!with_data) return {};
  frames.MergeBytes(BigEndian(static_cast<uint16_t>(chunk.Len())));
  for (const buf::Buffer& buffer : chunk) frames.MergeBytes(buffer.Bytes());
  return {};
}

Task<> WriteEnd(buf::Writer& shared, uint16_t session_id, bool has_error) {
  const FrameMetadata end{.SessionID = session_id,
                          .Option = {has_error ? kOptionError : uint8_t{0}},
                          .SessionStatus = SessionStatus::End};
  (void)co_await shared.Write(Must(end.Marshal()));
}

}  // namespace duvu::mux
