// The four WireGuard messages, byte for byte. Every field is an array of bytes, so the records have no
// padding.
#pragma once

#include <array>
#include <cstring>
#include <optional>

#include "duvu/common/bytes/bytes.h"

namespace duvu::proxy::wireguard::device {

template <size_t N>
using Field = std::array<uint8_t, N>;

using Key = Field<32>;
using Mac = Field<16>;
// Names a session or a handshake to the side that chose it.
using Index = Field<4>;
// TAI64N, which sorts by time when compared as bytes.
using Timestamp = Field<12>;

inline constexpr size_t kTagSize = 16;

// The end of both handshake messages.
struct Macs {
  Mac mac1;
  Mac mac2;
};

struct Initiation {
  static constexpr Field<4> kType = {1};
  Field<4> type = kType;
  Index sender;
  Key ephemeral;
  Field<sizeof(Key) + kTagSize> sealed_identity;
  Field<sizeof(Timestamp) + kTagSize> sealed_timestamp;
  Macs macs;
};

struct Response {
  static constexpr Field<4> kType = {2};
  Field<4> type = kType;
  Index sender;
  Index receiver;
  Key ephemeral;
  Field<kTagSize> sealed_nothing;
  Macs macs;
};

struct CookieReply {
  static constexpr Field<4> kType = {3};
  Field<4> type = kType;
  Index receiver;
  Field<24> nonce;
  Field<sizeof(Mac) + kTagSize> sealed_cookie;
};

// The sealed packet follows it.
struct TransportHeader {
  static constexpr Field<4> kType = {4};
  Field<4> type = kType;
  Index receiver;
  Field<8> counter;
};

static_assert(sizeof(Initiation) == 148 && sizeof(Response) == 92 && sizeof(CookieReply) == 64 &&
              sizeof(TransportHeader) == 16);

template <class Message>
ByteSpan WireBytes(Message& message) {
  return {reinterpret_cast<uint8_t*>(&message), sizeof message};
}

// The message, if the bytes have its type and exactly its size.
template <class Message>
std::optional<Message> ReadMessage(ByteView bytes) {
  Message message;
  if (bytes.size() != sizeof message) return std::nullopt;
  std::memcpy(&message, bytes.data(), sizeof message);
  if (message.type != Message::kType) return std::nullopt;
  return message;
}

}  // namespace duvu::proxy::wireguard::device
