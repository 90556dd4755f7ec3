#include "duvu/proxy/shadowsocks_2022/packet.h"

#include <limits>

#include "duvu/common/crypto/aes.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/protocol/address_codec.h"

namespace duvu::proxy::shadowsocks_2022 {
namespace {

using protocol::kSocksCodec;

constexpr size_t kHeadSize = 16, kIdentitySize = 16, kXNonceSize = 24;
constexpr uint8_t kToServer = 0, kToClient = 1;

std::array<uint8_t, kHeadSize> HeadBytes(PacketHead head) {
  std::array<uint8_t, kHeadSize> bytes;
  std::ranges::copy(BigEndian(head.Session), bytes.begin());
  std::ranges::copy(BigEndian(head.Packet), bytes.begin() + 8);
  return bytes;
}

PacketHead HeadOf(ByteView bytes) {
  return {LoadBigEndian<uint64_t>(bytes.first(8)), LoadBigEndian<uint64_t>(bytes.subspan(8, 8))};
}

Bytes Message(uint8_t type, std::optional<uint64_t> client_session) {
  Bytes message{type};
  Append(message, BigEndian(static_cast<uint64_t>(UnixNow())));
  if (client_session) Append(message, BigEndian(*client_session));
  Append(message, BigEndian(uint16_t{0}));
  return message;
}

// Seals head and message into a packet, behind any identity headers.
Result<buf::Buffer> Seal(const Method& method, ByteView head_key, ByteView data_key, PacketHead head,
                         ByteView identities, Bytes message, ByteView payload) {
  const size_t overhead = method.IsAes ? kHeadSize + identities.size() : kXNonceSize + kHeadSize;
  if (overhead + message.size() + payload.size() + kTagSize > buf::kSize)
    return Fail("a datagram of ", payload.size(), " bytes is too long for a packet");
  Append(message, payload);
  const auto plain_head = HeadBytes(head);
  buf::Buffer packet;
  if (method.IsAes) {
    packet.Write(crypto::AesBlock(head_key).Encrypt(plain_head));
    packet.Write(identities);
    const auto aead = NewSessionAead(method, data_key, std::span(plain_head).first(8));
    packet.Write(aead->Seal(std::span(plain_head).subspan(4), message));
  } else {
    const auto nonce = crypto::RandomArray<kXNonceSize>();
    Bytes all(plain_head.begin(), plain_head.end());
    Append(all, message);
    packet.Write(nonce);
    packet.Write(crypto::NewXChaCha20Poly1305(data_key)->Seal(nonce, all));
  }
  return packet;
}

// Opens what follows the head and identity headers. Gives the plain head, and leaves the message in `packet`.
Result<PacketHead> OpenMessage(const Method& method, ByteView key, ByteView plain_head, buf::Buffer& packet,
                               size_t skip) {
  const ByteView sealed = packet.Bytes().subspan(skip);
  if (method.IsAes) {
    const auto aead = NewSessionAead(method, key, plain_head.first(8));
    const Bytes message = TRY(aead->Open(plain_head.subspan(4), sealed));
    packet.Clear();
    packet.Write(message);
    return HeadOf(plain_head);
  }
  const Bytes all = TRY(crypto::NewXChaCha20Poly1305(key)->Open(packet.Bytes().first(kXNonceSize), sealed));
  if (all.size() < kHeadSize) return Fail("packet too short");
  packet.Clear();
  packet.Write(std::span(all).subspan(kHeadSize));
  return HeadOf(all);
}

// Reads type, time, the client's session if it is there, and padding off the front.
Result<std::optional<uint64_t>> TakeMessageHeader(buf::Buffer& packet, uint8_t type) {
  const ByteView bytes = packet.Bytes();
  const size_t fixed = 1 + 8 + (type == kToClient ? 8 : 0) + 2;
  if (bytes.size() < fixed) return Fail("packet header too short");
  if (bytes[0] != type) return Fail("bad header type: ", bytes[0]);
  TRY(CheckTime(bytes.subspan(1, 8)));
  std::optional<uint64_t> client_session;
  if (type == kToClient) client_session = LoadBigEndian<uint64_t>(bytes.subspan(9, 8));
  const size_t padding = LoadBigEndian<uint16_t>(bytes.subspan(fixed - 2, 2));
  if (fixed + padding > bytes.size()) return Fail("padding runs past the packet");
  packet.Advance(fixed + padding);
  return client_session;
}

}  // namespace

bool PacketWindow::Accept(uint64_t id) {
  // The window's top is one past the highest id taken, so the very last id has no top to move to; no counter
  // gets there honestly, and taking it would start the window again from nothing.
  if (id == std::numeric_limits<uint64_t>::max()) return false;
  if (id >= top_) {
    const uint64_t fresh = id - top_ + 1;
    if (fresh >= kSize) {
      seen_.reset();
    } else {
      for (uint64_t i = 0; i < fresh; ++i) seen_.reset((top_ + i) % kSize);
    }
    top_ = id + 1;
    seen_.set(id % kSize);
    return true;
  }
  if (top_ - id > kSize || seen_.test(id % kSize)) return false;
  seen_.set(id % kSize);
  return true;
}

Result<buf::Buffer> EncodeClientPacket(const Method& method, const std::vector<Bytes>& keys, PacketHead head,
                                       const net::Destination& target, ByteView payload) {
  Bytes message = Message(kToServer, std::nullopt);
  TRY(kSocksCodec.Write(message, target));
  Bytes identities;
  const auto plain_head = HeadBytes(head);
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    KeyHash hash = HashOf(keys[i + 1]);
    for (size_t j = 0; j < hash.size(); ++j) hash[j] ^= plain_head[j];
    Append(identities, crypto::AesBlock(keys[i]).Encrypt(hash));
  }
  return Seal(method, keys.front(), keys.back(), head, identities, std::move(message), payload);
}

Result<buf::Buffer> EncodeServerPacket(const Method& method, ByteView key, PacketHead head,
                                       uint64_t client_session, const net::Destination& source,
                                       ByteView payload) {
  Bytes message = Message(kToClient, client_session);
  TRY(kSocksCodec.Write(message, source));
  return Seal(method, key, key, head, {}, std::move(message), payload);
}

Result<ClientPacket> DecodeClientPacket(const ServerKeys& keys, buf::Buffer& packet) {
  const Method& method = *keys.Cipher;
  ClientPacket decoded{.User = keys.User, .Key = keys.Key};
  std::array<uint8_t, kHeadSize> plain_head{};
  size_t skip = kXNonceSize;
  if (method.IsAes) {
    const size_t identity = keys.Find ? kIdentitySize : 0;
    if (packet.Len() < kHeadSize + identity + kTagSize) return Fail("packet too short");
    const crypto::AesBlock server(keys.Key);
    plain_head = server.Decrypt(packet.Bytes().first(kHeadSize));
    if (keys.Find) {
      KeyHash hash = server.Decrypt(packet.Bytes().subspan(kHeadSize, kIdentitySize));
      for (size_t j = 0; j < hash.size(); ++j) hash[j] ^= plain_head[j];
      std::tie(decoded.User, decoded.Key) = TRY(keys.Find(hash));
    }
    skip = kHeadSize + identity;
  } else if (packet.Len() < kXNonceSize + kHeadSize + kTagSize) {
    return Fail("packet too short");
  }
  decoded.Head =
      TRY(Wrap(OpenMessage(method, decoded.Key, plain_head, packet, skip), "failed to open packet"));
  TRY(TakeMessageHeader(packet, kToServer));
  decoded.Target = TRY(Wrap(kSocksCodec.Parse(packet, net::Network::UDP), "bad packet address"));
  return decoded;
}

Result<ServerPacket> DecodeServerPacket(const Method& method, ByteView key, buf::Buffer& packet) {
  std::array<uint8_t, kHeadSize> plain_head{};
  size_t skip = kXNonceSize;
  if (method.IsAes) {
    if (packet.Len() < kHeadSize + kTagSize) return Fail("packet too short");
    plain_head = crypto::AesBlock(key).Decrypt(packet.Bytes().first(kHeadSize));
    skip = kHeadSize;
  } else if (packet.Len() < kXNonceSize + kHeadSize + kTagSize) {
    return Fail("packet too short");
  }
  ServerPacket decoded;
  decoded.Head = TRY(Wrap(OpenMessage(method, key, plain_head, packet, skip), "failed to open packet"));
  decoded.ClientSession = *TRY(TakeMessageHeader(packet, kToClient));
  decoded.Source = TRY(Wrap(kSocksCodec.Parse(packet, net::Network::UDP), "bad packet address"));
  return decoded;
}

Result<RelayHead> OpenRelayHead(ByteView key, ByteView packet) {
  if (packet.size() < kHeadSize + kIdentitySize + kTagSize) return Fail("packet too short");
  const crypto::AesBlock relay(key);
  const auto plain_head = relay.Decrypt(packet.first(kHeadSize));
  KeyHash next = relay.Decrypt(packet.subspan(kHeadSize, kIdentitySize));
  for (size_t j = 0; j < next.size(); ++j) next[j] ^= plain_head[j];
  return RelayHead{HeadOf(plain_head), next};
}

void ForwardRelayPacket(buf::Buffer& packet, const RelayHead& head, ByteView next_key) {
  const auto hidden = crypto::AesBlock(next_key).Encrypt(HeadBytes(head.Head));
  packet.Advance(kIdentitySize);
  std::ranges::copy(hidden, packet.Bytes().begin());
}

}  // namespace duvu::proxy::shadowsocks_2022
