/*
 * Writes the two MACs of outgoing handshake messages and checks those of incoming ones. Both sides
 * hash the receiver's public key with the same labels, so the keys of a sender match those of the
 * gate it writes to. Under load the gate answers with a cookie sealed against the message's first
 * MAC, and the sender keys its second MAC with it. Demand uses the secret that Judge has filled
 * in, so it must come after Judge.
 */
#include "duvu/proxy/wireguard/device/cookies.h"

#include "duvu/common/crypto/aead.h"
#include "duvu/common/crypto/blake2s_mac.h"
#include "duvu/common/crypto/compare.h"
#include "duvu/common/crypto/hash.h"
#include "duvu/common/crypto/random.h"
#include "duvu/proxy/wireguard/device/protocol_limits.h"

namespace duvu::proxy::wireguard::device {
namespace {

using crypto::Blake2sMac;

constexpr std::string_view kMac1Label = "mac1----";
constexpr std::string_view kCookieLabel = "cookie--";

Key LabelledKey(std::string_view label, const Key& public_key) {
  return crypto::Blake2s().Write(AsBytes(label)).Write(public_key).Sum();
}

// Each MAC covers everything before it.
Mac ComputeMac1(const Key& key, ByteView message) {
  return Blake2sMac(key, message.first(message.size() - sizeof(Macs)));
}

// In a 148-byte initiation the first MAC covers 116 bytes and the second 132. The message must
// hold at least the 32 bytes of both MACs, or the subtraction wraps.
Mac ComputeMac2(const Mac& cookie, ByteView message) {
  return Blake2sMac(cookie, message.first(message.size() - sizeof(Mac)));
}

ByteView Mac1Of(ByteView message) { return message.last(sizeof(Macs)).first(sizeof(Mac)); }

}  // namespace

MacWriter::MacWriter(const Key& peer)
    : mac1_key_(LabelledKey(kMac1Label, peer)), cookie_key_(LabelledKey(kCookieLabel, peer)) {}

void MacWriter::Sign(ByteSpan message, TimePoint now) {
  last_mac1_ = ComputeMac1(mac1_key_, message);
  std::ranges::copy(*last_mac1_, message.last(sizeof(Macs)).begin());
  // The second MAC covers the first, which must already be in place. Without a live cookie it
  // stays zero.
  const Mac mac2 = now < cookie_expiry_ ? ComputeMac2(cookie_, message) : Mac{};
  std::ranges::copy(mac2, message.last(sizeof(Mac)).begin());
}

void MacWriter::Accept(const CookieReply& reply, TimePoint now) {
  if (!last_mac1_) return;
  Mac cookie;
  // A reply that fails to open leaves last_mac1_ alone, so the true one can still be taken.
  if (!crypto::NewXChaCha20Poly1305(cookie_key_)
           ->OpenTo(cookie, reply.nonce, reply.sealed_cookie, *last_mac1_)) {
    return;
  }
  cookie_ = cookie;
  cookie_expiry_ = now + kCookieLifetime;
  last_mac1_.reset();
}

HandshakeGate::HandshakeGate(const Key& own_public_key)
    : mac1_key_(LabelledKey(kMac1Label, own_public_key)),
      cookie_key_(LabelledKey(kCookieLabel, own_public_key)) {}

auto HandshakeGate::Judge(ByteView message, const Endpoint& from, TimePoint now) -> Verdict {
  if (!crypto::ConstantTimeEqual(ComputeMac1(mac1_key_, message), Mac1Of(message))) return Verdict::kDrop;
  if (!CountAndTestLoad(now)) return Verdict::kAdmit;

  if (now >= secret_expiry_) {
    crypto::FillRandom(secret_);
    secret_expiry_ = now + kCookieLifetime;
  }
  // Six bytes for IPv4, 18 for IPv6. The cookie is bound to all of them, port included.
  Bytes source = from.DstToBytes();
  if (!crypto::ConstantTimeEqual(ComputeMac2(Blake2sMac(secret_, source), message),
                                 message.last(sizeof(Mac)))) {
    return Verdict::kDemandCookie;
  }
  // Ports cost nothing, so the count goes by host: an IPv4 address, or the /64 of an IPv6 one.
  source.resize(source.size() > 16 ? 8 : 4);
  return ++this_second_by_address_[source] <= kPerAddressPerSecond ? Verdict::kAdmit : Verdict::kDrop;
}

// If the window ends at 1 s and the 101st message comes at 0.3 s, load lasts until 2 s, and that
// message is already judged under it.
bool HandshakeGate::CountAndTestLoad(TimePoint now) {
  if (now >= second_ends_) {
    second_ends_ = now + 1s;
    this_second_ = 0;
    this_second_by_address_.clear();
  }
  // The load outlasts its second, or a flood would be let in afresh at the start of each.
  if (++this_second_ > kCalmPerSecond) load_ends_ = second_ends_ + 1s;
  return now < load_ends_;
}

CookieReply HandshakeGate::Demand(ByteView message, const Index& sender, const Endpoint& from) const {
  CookieReply reply{.receiver = sender, .nonce = crypto::RandomArray<24>()};
  crypto::NewXChaCha20Poly1305(cookie_key_)
      ->SealTo(reply.sealed_cookie, reply.nonce, Blake2sMac(secret_, from.DstToBytes()), Mac1Of(message));
  return reply;
}

}  // namespace duvu::proxy::wireguard::device
