#include "duvu/proxy/shadowsocks_2022/udp_over_tcp.h"

#include "duvu/common/log/log.h"
#include "duvu/common/protocol/address_codec.h"

namespace duvu::proxy::shadowsocks_2022::uot {
namespace {

constexpr protocol::AddressCodec kDatagramCodec{.IPv4 = 0, .Domain = 2, .IPv6 = 1};
constexpr uint8_t kNotConnect = 0;

bool IsSecondVersion(uint8_t version) { return version == 0 || version == 2; }

Result<> AppendDatagram(buf::MultiBuffer& out, const buf::Buffer& datagram, const net::Destination& target) {
  Bytes header;
  TRY(kDatagramCodec.Write(header, datagram.UDP.value_or(target)));
  Append(header, BigEndian(static_cast<uint16_t>(datagram.Len())));
  out.MergeBytes(header);
  out.MergeBytes(datagram.Bytes());
  return {};
}

// Drops what cannot be framed, so that one datagram does not end the flow.
buf::MultiBuffer Frame(const buf::MultiBuffer& datagrams, const net::Destination& target) {
  buf::MultiBuffer framed;
  for (const buf::Buffer& datagram : datagrams) {
    if (const Result<> appended = AppendDatagram(framed, datagram, target); !appended)
      WriteToLog(Fail("dropping a datagram").Base(appended.error()).AtWarning());
  }
  return framed;
}

}  // namespace

net::Destination RequestDestination(uint8_t version) {
  return net::TCPDestination(
      net::DomainAddress(IsSecondVersion(version) ? "sp.v2.udp-over-tcp.arpa" : "sp.udp-over-tcp.arpa"), 0);
}

Result<buf::MultiBuffer> Opening(uint8_t version, const net::Destination& target,
                                 const buf::MultiBuffer& datagrams) {
  buf::MultiBuffer opening;
  if (IsSecondVersion(version)) {
    Bytes request{kNotConnect};
    TRY(protocol::kSocksCodec.Write(request, target));
    opening.MergeBytes(request);
  }
  opening.MergeMulti(Frame(datagrams, target));
  return opening;
}

Task<Result<>> PacketWriter::WriteMultiBuffer(buf::MultiBuffer datagrams) {
  buf::MultiBuffer framed = Frame(datagrams, target_);
  if (framed.IsEmpty()) co_return {};
  co_return co_await stream_.WriteMultiBuffer(std::move(framed));
}

Task<Result<buf::MultiBuffer>> PacketReader::ReadMultiBuffer() {
  for (;;) {
    const net::Destination source = CO_TRY(co_await kDatagramCodec.Read(stream_, net::Network::UDP));
    const uint16_t length = CO_TRY(NoEOF(co_await stream_.ReadUint16()));
    if (length > buf::kSize) {
      LogInfo("skipping a datagram of ", length, " bytes from ", source);
      CO_TRY(NoEOF(co_await stream_.Discard(length)));
      continue;
    }
    buf::Buffer datagram;
    CO_TRY(NoEOF(co_await stream_.ReadFull(datagram, length)));
    datagram.UDP = source;
    co_return buf::MultiBuffer(std::move(datagram));
  }
}

}  // namespace duvu::proxy::shadowsocks_2022::uot
