/*
 * Seals and opens a session's transport messages in place, with one key for each direction.
 * Sealing spends a counter per message; opening checks the session's age, the counter and the
 * replay window before it decrypts. Seal checks no limits itself, so CanSend has to be asked
 * first, and the two IsDue methods tell when a new handshake is wanted.
 */
#include "duvu/proxy/wireguard/device/session.h"

#include <bit>

#include "duvu/proxy/wireguard/device/protocol_limits.h"

namespace duvu::proxy::wireguard::device {
namespace {

static_assert(std::endian::native == std::endian::little, "counters go on the wire as they lie in memory");

// Four zero bytes, then the counter: counter 1 gives 00 00 00 00 01 and seven more zeros.
Field<12> NonceFor(const Field<8>& counter) {
  Field<12> nonce{};
  std::ranges::copy(counter, nonce.begin() + 4);
  return nonce;
}

}  // namespace

Session::Session(Role role, const SessionKeys& keys, IndexTable::Lease local, const Index& remote,
                 TimePoint now)
    : role_(role),
      born_(now),
      local_(std::move(local)),
      remote_(remote),
      sealer_(crypto::NewChaCha20Poly1305(keys.send)),
      opener_(crypto::NewChaCha20Poly1305(keys.receive)) {}

bool Session::CanSend(TimePoint now) const {
  return now - born_ < kRejectAfterTime && sent_ < kRejectAfterMessages;
}

bool Session::IsDueAfterSending(TimePoint now) const {
  return sent_ >= kRekeyAfterMessages || (role_ == Role::kInitiator && now - born_ >= kRekeyAfterTime);
}

// 180 - 10 - 5 = 165 seconds, which leaves time for a keep-alive and a handshake retry before the
// keys expire.
bool Session::IsDueAfterReceiving(TimePoint now) const {
  return role_ == Role::kInitiator && now - born_ >= kRejectAfterTime - kKeepaliveTimeout - kRekeyTimeout;
}

ByteSpan Session::Seal(ByteSpan frame, size_t size) {
  // The counter is used up here, so no two messages share a nonce under this key.
  TransportHeader header{.receiver = remote_, .counter = std::bit_cast<Field<8>>(sent_++)};
  std::ranges::copy(WireBytes(header), frame.begin());
  const ByteSpan body = frame.subspan(sizeof header);
  return frame.first(sizeof header +
                     sealer_->SealTo(body, NonceFor(header.counter), body.first(size)).size());
}

std::optional<ByteSpan> Session::Open(const TransportHeader& header, ByteSpan sealed, TimePoint now) {
  const auto counter = std::bit_cast<uint64_t>(header.counter);
  if (now - born_ >= kRejectAfterTime || counter >= kRejectAfterMessages || !window_.IsFresh(counter)) {
    return std::nullopt;
  }
  const Result<ByteSpan> plaintext = opener_->OpenTo(sealed, NonceFor(header.counter), sealed);
  if (!plaintext) return std::nullopt;
  // Only after the tag has proved good: a forged message with a high counter would otherwise push
  // the window past genuine ones.
  window_.Record(counter);
  return *plaintext;
}

}  // namespace duvu::proxy::wireguard::device
