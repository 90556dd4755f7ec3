/*
 * Adds and removes the SOCKS 5 datagram header: three leading bytes, then an address, with the
 * payload behind. UDPReader and UDPWriter apply it to whole batches, while Server calls the two
 * packet functions directly.
 */
#include "duvu/proxy/socks/udp.h"

#include "duvu/common/log/log.h"
#include "duvu/common/protocol/address_codec.h"

namespace duvu::proxy::socks {
namespace {

// Two reserved bytes and the fragment number.
constexpr uint8_t kUnfragmented[] = {0, 0, 0};

}  // namespace

// A failure can leave the packet partly stripped, so callers drop it.
Result<> DecodeUDPPacket(buf::Buffer& packet) {
  if (packet.Len() < 5) return Fail("insufficient length of packet.");
  if (packet.Byte(2) != 0) return Fail("discarding fragmented payload.");
  packet.Advance(sizeof kUnfragmented);
  packet.UDP = TRY(Wrap(protocol::kSocksCodec.Parse(packet, net::Network::UDP), "failed to read UDP header"));
  return {};
}

Result<buf::Buffer> EncodeUDPPacket(const net::Destination& address, ByteView payload) {
  buf::Buffer packet = buf::Buffer::FromBytes(kUnfragmented);
  TRY(protocol::kSocksCodec.Write(packet, address));
  // A short count means that the payload did not fit behind the header.
  if (packet.Write(payload) < payload.size()) return Fail("datagram is too large: ", payload.size());
  return packet;
}

Task<Result<buf::MultiBuffer>> UDPReader::ReadMultiBuffer() {
  buf::MultiBuffer datagrams;
  // Reads on until at least one datagram is left, so that a batch of nothing but dropped or empty
  // ones is not handed out as an empty result.
  while (datagrams.IsEmpty()) {
    buf::MultiBuffer packets = CO_TRY(co_await packets_.ReadMultiBuffer());
    for (buf::Buffer& packet : packets) {
      if (const Result<> decoded = DecodeUDPPacket(packet); !decoded) {
        WriteToLog(Fail("failed to parse UDP packet").Base(decoded.error()));
      } else if (!packet.IsEmpty()) {
        datagrams.Append(std::move(packet));
      }
    }
  }
  co_return datagrams;
}

Task<Result<>> UDPWriter::WriteMultiBuffer(buf::MultiBuffer datagrams) {
  buf::MultiBuffer packets;
  for (const buf::Buffer& datagram : datagrams) {
    if (auto packet = EncodeUDPPacket(datagram.UDP ? *datagram.UDP : target_, datagram.Bytes())) {
      packets.Append(std::move(*packet));
    } else {
      WriteToLog(Fail("failed to write UDP packet").Base(packet.error()));
    }
  }
  // The batch is encoded during the call itself; the task returned is that of the inner writer.
  return packets_.WriteMultiBuffer(std::move(packets));
}

}  // namespace duvu::proxy::socks
