#include "duvu/proxy/trojan/wire.h"

#include "duvu/common/protocol/address_codec.h"

namespace duvu::proxy::trojan {
namespace {

using protocol::kSocksCodec;

constexpr uint8_t kCommandTCP = 1, kCommandUDP = 3;
constexpr std::array<uint8_t, 2> kCRLF{'\r', '\n'};

Task<Result<>> SkipCRLF(buf::BufferedReader& in) {
  co_return Wrap(NoEOF(co_await in.Discard(kCRLF.size())), "failed to read crlf");
}

}  // namespace

Result<Bytes> EncodeHeader(const MemoryAccount& account, const net::Destination& target) {
  Bytes header(account.Key.begin(), account.Key.end());
  Append(header, kCRLF);
  header.push_back(target.Network == net::Network::UDP ? kCommandUDP : kCommandTCP);
  TRY(kSocksCodec.Write(header, target));
  Append(header, kCRLF);
  return header;
}

Task<Result<net::Destination>> ParseHeader(buf::BufferedReader& in) {
  CO_TRY(Wrap(co_await in.Discard(kKeySize), "failed to read user hash"));
  CO_TRY(co_await SkipCRLF(in));
  const uint8_t command = CO_TRY(Wrap(NoEOF(co_await in.ReadByte()), "failed to read command"));
  const net::Network network = command == kCommandUDP ? net::Network::UDP : net::Network::TCP;
  net::Destination target =
      CO_TRY(Wrap(NoEOF(co_await kSocksCodec.Read(in, network)), "failed to read address and port"));
  CO_TRY(co_await SkipCRLF(in));
  co_return target;
}

Task<Result<>> PacketWriter::WriteMultiBuffer(buf::MultiBuffer datagrams) {
  buf::MultiBuffer frames;
  Bytes header;
  for (const buf::Buffer& datagram : datagrams) {
    header.clear();
    CO_TRY(kSocksCodec.Write(header, datagram.UDP ? *datagram.UDP : target_));
    Append(header, BigEndian(static_cast<uint16_t>(datagram.Len())));
    Append(header, kCRLF);
    frames.MergeBytes(header);
    frames.MergeBytes(datagram.Bytes());
  }
  if (frames.IsEmpty()) co_return {};
  co_return co_await inner_.WriteMultiBuffer(std::move(frames));
}

Task<Result<buf::MultiBuffer>> PacketReader::ReadMultiBuffer() {
  for (;;) {
    net::Destination far_end =
        CO_TRY(Wrap(co_await kSocksCodec.Read(in_, net::Network::UDP), "failed to read address and port"));
    const uint16_t length = CO_TRY(Wrap(NoEOF(co_await in_.ReadUint16()), "failed to read payload length"));
    if (length > buf::kSize) co_return Fail("oversize payload");
    CO_TRY(co_await SkipCRLF(in_));
    if (length == 0) continue;

    buf::Buffer datagram;
    CO_TRY(Wrap(NoEOF(co_await in_.ReadFull(datagram, length)), "failed to read payload"));
    datagram.UDP = std::move(far_end);
    co_return datagram;
  }
}

}  // namespace duvu::proxy::trojan
