#include "duvu/common/protocol/quic/sniff.h"

#include <map>

#include "duvu/common/bytes/cursor.h"
#include "duvu/common/crypto/aead.h"
#include "duvu/common/crypto/aes.h"
#include "duvu/common/crypto/hash.h"
#include "duvu/common/protocol/tls/sniff.h"

namespace duvu::protocol::quic {
namespace {

const Error ErrNotQuic{"not quic"};
const Error ErrNotInitial{"not initial packet"};

constexpr uint32_t kVersion1 = 1;
constexpr uint32_t kDraft29 = 0xff00001d;
constexpr std::array<uint8_t, 20> kVersion1Salt = {0x38, 0x76, 0x2c, 0xf7, 0xf5, 0x59, 0x34,
                                                   0xb3, 0x4d, 0x17, 0x9a, 0xe6, 0xa4, 0xc8,
                                                   0x0c, 0xad, 0xcc, 0xbb, 0x7f, 0x0a};
constexpr std::array<uint8_t, 20> kDraft29Salt = {0xaf, 0xbf, 0xec, 0x28, 0x99, 0x93, 0xd2, 0x4c, 0x9e, 0x97,
                                                  0x86, 0xf1, 0x9c, 0x61, 0x11, 0xe0, 0x43, 0x90, 0xa8, 0x99};

enum FrameType : uint8_t {
  kPadding = 0,
  kPing = 1,
  kAck = 2,
  kAckWithEcn = 3,
  kCrypto = 6,
  kConnectionClose = 0x1c,
};

uint64_t ReadVarint(ByteCursor& in) {
  const auto first = in.Read<uint8_t>();
  uint64_t value = first & 0x3f;
  for (const uint8_t byte : in.Take((1u << (first >> 6)) - 1)) value = value << 8 | byte;
  return value;
}

void SkipVarints(ByteCursor& in, uint64_t count) {
  for (; count > 0 && !in.Overrun(); --count) ReadVarint(in);
}

// RFC 8446, 7.1, with an empty context.
template <uint16_t Size>
std::array<uint8_t, Size> HkdfExpandLabel(ByteView secret, std::string_view label) {
  const std::string full_label = Concat("tls13 ", label);
  Bytes info = {0, Size, static_cast<uint8_t>(full_label.size())};
  Append(info, AsBytes(full_label));
  info.push_back(0);
  std::array<uint8_t, Size> out;
  crypto::HkdfExpand<crypto::Sha256>(out, secret, info);
  return out;
}

// The frames of a client's Initial packet.
Result<Bytes> OpenInitial(ByteView datagram) {
  if (datagram.empty()) return ErrNotQuic;
  ByteCursor in(datagram);
  const auto first = in.Read<uint8_t>();
  if ((first & 0xc0) != 0xc0) return ErrNotInitial;
  const auto version = in.Read<uint32_t>();
  if (version != kVersion1 && version != kDraft29) return ErrNotQuic;
  if ((first & 0x30) != 0) return ErrNotInitial;

  const ByteView destination_id = in.TakePrefixed<uint8_t>();
  in.TakePrefixed<uint8_t>();  // source id
  in.Take(ReadVarint(in));     // token
  const uint64_t length = ReadVarint(in);
  const ByteView protected_header = datagram.first(datagram.size() - in.Rest().size());
  const ByteView body = in.Take(length);
  if (body.size() < 4 + crypto::AesBlock::kSize) return ErrNotQuic;

  const auto secret =
      HkdfExpandLabel<32>(crypto::HkdfExtract<crypto::Sha256>(
                              destination_id, version == kVersion1 ? kVersion1Salt : kDraft29Salt),
                          "client in");
  const auto mask = crypto::AesBlock(HkdfExpandLabel<16>(secret, "quic hp"))
                        .Encrypt(body.subspan(4, crypto::AesBlock::kSize));

  Bytes header(protected_header.begin(), protected_header.end());
  header[0] ^= mask[0] & 0x0f;
  const size_t number_size = (header[0] & 3) + 1;
  const uint8_t number = body[0] ^ mask[1];
  if (number_size != 1 || number > 1) return ErrNotInitial;
  header.push_back(number);

  auto nonce = HkdfExpandLabel<12>(secret, "quic iv");
  nonce.back() ^= number;
  return crypto::NewAesGcm(HkdfExpandLabel<16>(secret, "quic key"))->Open(nonce, body.subspan(1), header);
}

// The CRYPTO frames' data, by offset.
Result<std::multimap<uint64_t, ByteView>> ReadCryptoFrames(ByteView frames) {
  std::multimap<uint64_t, ByteView> pieces;
  ByteCursor in(frames);
  while (!in.Empty()) {
    switch (const auto type = in.Read<uint8_t>()) {
      case kPadding:
      case kPing:
        break;
      case kAck:
      case kAckWithEcn: {
        SkipVarints(in, 2);  // largest acknowledged, delay
        const uint64_t ranges = ReadVarint(in);
        SkipVarints(in, 1 + 2 * ranges + (type == kAckWithEcn ? 3 : 0));
        break;
      }
      case kCrypto: {
        const uint64_t offset = ReadVarint(in);
        pieces.emplace(offset, in.Take(ReadVarint(in)));
        break;
      }
      case kConnectionClose:
        SkipVarints(in, 2);       // error code, frame type
        in.Take(ReadVarint(in));  // reason
        break;
      default:
        return ErrNotInitial;
    }
  }
  if (in.Overrun()) return ErrUnexpectedEOF;
  return pieces;
}

// The stream from its start up to the first gap.
Bytes Reassemble(const std::multimap<uint64_t, ByteView>& pieces) {
  Bytes stream;
  for (const auto& [offset, data] : pieces) {
    if (offset > stream.size()) break;
    Append(stream, data.subspan(std::min<size_t>(stream.size() - offset, data.size())));
  }
  return stream;
}

}  // namespace

Result<SniffHeader> SniffQUIC(ByteView datagram) {
  const Bytes frames = TRY(OpenInitial(datagram));
  const auto pieces = TRY(ReadCryptoFrames(frames));
  std::string server_name = TRY(tls::ReadClientHello(Reassemble(pieces)));
  return SniffHeader{"quic", std::move(server_name)};
}

}  // namespace duvu::protocol::quic
